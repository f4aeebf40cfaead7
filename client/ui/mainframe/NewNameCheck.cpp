/*
 * Trims the name in place; refuses it when empty, or when a file's only dot leads it.
 */
#include "client/ui/mainframe/NewNameCheck.h"

#include "common/StringUtil.h"

bool AcceptNewName(std::string& name, bool isFile) {
    TrimRight(TrimLeft(name));
    return !name.empty() && !(isFile && name.rfind('.') == 0);
}
