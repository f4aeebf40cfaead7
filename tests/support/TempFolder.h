#pragma once
// Test fixture pieces: a private temporary folder removed with everything in it, and environment
// variables restored when the test ends. Header-only, so every suite can use it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace testsupport {

// Every byte of the file; empty when it cannot be read.
inline std::string FileContents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Permission bits of the file or folder (links followed); fails the test when it is missing.
inline unsigned int ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// A fresh folder under $TMPDIR (or /tmp), mode 0700, removed by the destructor.
class TempFolder {
public:
    TempFolder() {
        std::string base = std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp";
        std::string pattern = base + "/orvane-test-XXXXXX";
        char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr) << "mkdtemp failed for " << pattern;
        m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

    // Writes the bytes to a file in the folder and returns its path.
    std::string WriteFile(const std::string& name, const std::string& bytes) const {
        std::string path = *this / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

private:
    std::string m_path;
};

// Sets environment variables for the scope of a test and restores their old values.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        for (const auto& [name, value] : m_saved) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

    void Set(const std::string& name, const std::string& value) {
        Save(name);
        setenv(name.c_str(), value.c_str(), 1);
    }
    void Unset(const std::string& name) {
        Save(name);
        unsetenv(name.c_str());
    }

private:
    void Save(const std::string& name) {
        if (m_saved.count(name) == 0) {
            const char* value = std::getenv(name.c_str());
            m_saved[name] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
        }
    }
    std::map<std::string, std::optional<std::string>> m_saved;
};

// A test whose data, cache and runtime folders all lie in its own temporary folder.
class PrivateHomeTest : public ::testing::Test {
protected:
    PrivateHomeTest() {
        m_env.Set("HOME", m_temp / "home");
        m_env.Set("ORVANE_HOME", m_temp / "data");
        m_env.Set("XDG_DATA_HOME", m_temp / "xdg-data");
        m_env.Set("XDG_CACHE_HOME", m_temp / "xdg-cache");
        m_env.Set("XDG_RUNTIME_DIR", m_temp / "xdg-runtime");
    }

    TempFolder m_temp;
    ScopedEnvironment m_env;
};

}  // namespace testsupport
