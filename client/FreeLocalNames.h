#pragma once
// Local names for the files one command downloads into one folder. A cloud name becomes one safe path
// component first; when a file or folder of that name exists already, or the command handed the name
// out before, the name gets a counter before its extension: "summary.final(2).pdf", "readme(1)".
#include <set>
#include <string>

class CFreeLocalNames {
public:
    // folder: the local folder the names are for (with or without a trailing "/").
    explicit CFreeLocalNames(std::string folder);

    // The first free name for the cloud name, reserved for the rest of this command.
    std::string Take(const std::string& cloudName);

private:
    bool IsFree(const std::string& name) const;

    std::string m_folder;
    std::set<std::string> m_taken;
};
