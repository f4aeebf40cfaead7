#pragma once
// Names that come from outside (the cloud service, a peer) become exactly one path component before they
// are joined to a local folder, so a joined path always stays inside that folder.
#include <string>

// The name with every "/" and NUL byte replaced by "_"; an empty name, "." and ".." become "_", "_." and
// "_.." so that they name an ordinary entry. Every other byte is kept.
std::string ToSafePathComponent(const std::string& name);

// True when the name is exactly one path component as it stands: not empty, not "." or "..", without
// "/" and without NUL bytes.
bool IsSinglePathComponent(const std::string& name);
