/*
 * Reads the menu style anew on each call, passing 0 as default.
 */
#include "ide/shell/shellseams.h"

#include "common/zk_dirs.h"
#include "platform/inifile.h"

namespace qvx {

int EditorPropertiesSeam::MenuStyle()
{
    return IniFile(GetIniFileName()).ReadInteger("EditOptions", "MenuStyle", 0);
}

} // namespace qvx
