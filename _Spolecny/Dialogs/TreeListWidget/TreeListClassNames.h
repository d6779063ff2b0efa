// The window classes of the dialogs of a process: names only, since the widget is the
// class. Each dialog that creates tree-list controls keeps one.
#pragma once

#include "_Spolecny/Dialogs/TreeList/TreeList.h"

#include <set>
#include <string>

namespace treelist {

class TreeListClassNames : public TreeListClassRegistry {
public:
    bool FindClass(const wchar_t* name) override { return names_.count(name) != 0; }
    unsigned short RegisterClass(const TreeListClassInfo& info) override
    {
        names_.insert(info.pszName);
        return 1;
    }
    bool UnregisterClass(const wchar_t* name) override { return names_.erase(name) != 0; }

private:
    std::set<std::wstring> names_;
};

} // namespace treelist
