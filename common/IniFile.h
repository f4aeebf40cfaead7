#pragma once
// A small settings file of "[section]" headers and "key=value" lines. Every other line (comments,
// blank lines, text before the first header) is kept as it is, and so are the order of the lines and
// the comments after values. An instance loads the file when it is made and writes it back when it is
// destroyed, but only when something changed.
//
// Line rules: a header starts with "[" in its first column and is named by the text up to the first
// "]", blanks trimmed; a key line holds "="; its key is the text before the first "=", its value the
// text after it up to the first "#", both with blanks (spaces only) trimmed. Names compare exactly.
#include <string>
#include <vector>

class CIniFile {
public:
    explicit CIniFile(std::string path);
    ~CIniFile();
    CIniFile(const CIniFile&) = delete;
    CIniFile& operator=(const CIniFile&) = delete;

    // Reads the file into the line list. A missing file reads as empty (true); a file that exists but
    // cannot be read gives false and the instance will never write over it.
    bool Load();
    // Writes the lines through a temporary file and a rename (mode 0600) when something changed since
    // the load or the last save. False when the file could not be written or was not read.
    bool Save();

    std::string GetValue(const std::string& section, const std::string& key, const std::string& defaultValue);
    // False (and nothing changed) when the value holds a line break.
    bool SetValue(const std::string& section, const std::string& key, const std::string& value);
    // The value read as a decimal number the way a stream reads it; 0 when absent or not a number.
    int GetInt(const std::string& section, const std::string& key);
    bool SetInt(const std::string& section, const std::string& key, int value);

    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    std::size_t SectionEnd(std::size_t header) const;
    // Index of the first key line with the key in the section after the header; npos when absent.
    std::size_t FindKeyLine(std::size_t header, const std::string& key) const;
    void InsertKeyLine(std::size_t header, const std::string& line);

    std::string m_path;
    std::vector<std::string> m_lines;
    bool m_loaded = false;
    bool m_changed = false;
};

// "settings.ini" in the per-user data folder; empty when that folder cannot be made.
std::string GetSettingsFilePath();
