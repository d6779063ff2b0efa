// Fonts and image lists of the tree-list on the Qt stand-in. The core keeps them as opaque
// handles; these tables give each handle its font or its pictures. Images are registered
// as ui icons, so that painting code draws them with ui::DC::drawIcon.
#pragma once

#include "_Spolecny/Dialogs/TreeList/TreeListMessages.h"
#include "ui/DC.h"

#include <QPixmap>

#include <vector>

namespace treelist {

// A handle for a font (the same font twice gives two handles).
FontHandle TreeListRegisterFont(const ui::Font& font);
// The font of a handle, or null.
const ui::Font* TreeListFontOf(FontHandle font);
void TreeListReleaseFont(FontHandle font);

// An image list: images of one size.
struct TreeListImageList {
    int cx = 16;
    int cy = 16;
    int iconBase = 0;                 // ui icon id of image 0
    std::vector<QPixmap> images;
};

// A new empty list of images cx x cy.
ImageListHandle TreeListCreateImageList(int cx, int cy);
// Appends an image (scaled to the list's size); its index, -1 for an unknown list.
int TreeListAddImage(ImageListHandle list, const QPixmap& image);
// The list of a handle, or null (also for 0 and 1).
const TreeListImageList* TreeListImageListOf(ImageListHandle list);
// The ui icon id of an image of a list, 0 when there is none.
int TreeListImageIconId(ImageListHandle list, int index);
void TreeListDestroyImageList(ImageListHandle list);

} // namespace treelist
