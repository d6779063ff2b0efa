#include "Vuvuvadaz/CProjMfcApp.h"

#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"

// Until the material editor is there the program has nothing to show.
int SpustEditorMaterialu(CVyxSezMaterialu&)
{
    return -1;
}
