#include "common/IniFile.h"

#include <cerrno>
#include <sstream>

#include "common/Trace.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"

namespace {

constexpr unsigned int kSettingsFileMode = 0600;
const std::size_t npos = std::string::npos;

std::string TrimBlanks(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == npos) {
        return std::string();
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool IsHeader(const std::string& line) {
    return !line.empty() && line[0] == '[';
}

// True when the line is a header with a name that equals the section; a "[" line without "]" has none.
bool IsHeaderOf(const std::string& line, const std::string& section) {
    if (!IsHeader(line)) {
        return false;
    }
    std::size_t close = line.find(']');
    return close != npos && TrimBlanks(line.substr(1, close - 1)) == section;
}

bool IsKeyLineOf(const std::string& line, const std::string& key) {
    std::size_t equals = line.find('=');
    return equals != npos && TrimBlanks(line.substr(0, equals)) == key;
}

std::string ValueOf(const std::string& keyLine) {
    std::size_t equals = keyLine.find('=');
    std::size_t comment = keyLine.find('#', equals + 1);
    std::size_t end = comment == npos ? keyLine.size() : comment;
    return TrimBlanks(keyLine.substr(equals + 1, end - equals - 1));
}

// The old line up to and including its first "=", the new value, then the old comment from its "#".
std::string ReplaceValue(const std::string& keyLine, const std::string& value) {
    std::size_t equals = keyLine.find('=');
    std::size_t comment = keyLine.find('#', equals + 1);
    std::string line = keyLine.substr(0, equals + 1) + value;
    if (comment != npos) {
        line += keyLine.substr(comment);
    }
    return line;
}

bool HoldsLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != npos;
}

// Reads every byte, a NUL too: stopping at one would drop the later lines from the next save. A missing
// file counts as read and empty. False when the file exists but cannot be read (no rights, a folder, an
// input error).
bool ReadSettingsText(const std::string& path, std::string& contents) {
    return ReadWholeFile(path, contents) || errno == ENOENT;
}

// Lines separated by line feeds; a last line without a line end counts too. Files written on Windows
// end their lines with CR LF, and the CR is no part of the line.
std::vector<std::string> SplitLines(const std::string& contents) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < contents.size()) {
        std::size_t end = contents.find('\n', start);
        if (end == npos) {
            end = contents.size();
        }
        std::string line = contents.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

}  // namespace

CIniFile::CIniFile(std::string path) : m_path(std::move(path)) {
    Load();
}

CIniFile::~CIniFile() {
    if (m_changed && !Save()) {
        OutputDebugFormat("[WARNING] settings file %s could not be saved", m_path.c_str());
    }
}

bool CIniFile::Load() {
    m_lines.clear();
    m_changed = false;
    std::string contents;
    m_loaded = ReadSettingsText(m_path, contents);
    if (m_loaded) {
        m_lines = SplitLines(contents);
    }
    return m_loaded;
}

bool CIniFile::Save() {
    if (!m_loaded) {
        return false;
    }
    if (!m_changed) {
        return true;
    }
    std::string contents;
    for (const std::string& line : m_lines) {
        contents += line;
        contents += '\n';
    }
    if (!WriteFileAtomically(m_path, contents, kSettingsFileMode)) {
        return false;
    }
    m_changed = false;
    return true;
}

std::size_t CIniFile::SectionEnd(std::size_t header) const {
    std::size_t end = header + 1;
    while (end < m_lines.size() && !IsHeader(m_lines[end])) {
        ++end;
    }
    return end;
}

std::size_t CIniFile::FindKeyLine(std::size_t header, const std::string& key) const {
    std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (IsKeyLineOf(m_lines[i], key)) {
            return i;
        }
    }
    return npos;
}

std::string CIniFile::GetValue(const std::string& section, const std::string& key,
                               const std::string& defaultValue) {
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (IsHeaderOf(m_lines[i], section)) {
            std::size_t keyLine = FindKeyLine(i, key);
            if (keyLine != npos) {
                return ValueOf(m_lines[keyLine]);
            }
        }
    }
    return defaultValue;
}

void CIniFile::InsertKeyLine(std::size_t header, const std::string& line) {
    std::size_t end = SectionEnd(header);
    std::size_t position;
    if (end == m_lines.size()) {
        position = end;  // the section runs to the end of the file
    } else if (end == header + 1) {
        position = end;  // the next header follows the header directly
    } else {
        position = end - 1;  // before the section's last line, the blank line in front of the next header
    }
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(position), line);
}

bool CIniFile::SetValue(const std::string& section, const std::string& key, const std::string& value) {
    if (HoldsLineBreak(value)) {
        return false;
    }
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (IsHeaderOf(m_lines[i], section)) {
            std::size_t keyLine = FindKeyLine(i, key);
            if (keyLine == npos) {
                InsertKeyLine(i, key + "=" + value);
                m_changed = true;
                return true;
            }
            std::string replaced = ReplaceValue(m_lines[keyLine], value);
            if (replaced != m_lines[keyLine]) {
                m_lines[keyLine] = std::move(replaced);
                m_changed = true;
            }
            return true;
        }
    }
    m_lines.push_back(std::string());
    m_lines.push_back("[" + section + "]");
    m_lines.push_back(key + "=" + value);
    m_changed = true;
    return true;
}

int CIniFile::GetInt(const std::string& section, const std::string& key) {
    std::istringstream stream(GetValue(section, key, std::string()));
    int number = 0;
    stream >> number;
    return number;
}

bool CIniFile::SetInt(const std::string& section, const std::string& key, int value) {
    return SetValue(section, key, std::to_string(value));
}

std::string GetSettingsFilePath() {
    std::string folder = GetUserDataFolder();
    return folder.empty() ? std::string() : folder + "/settings.ini";
}
