/*
 * Maps the opaque font and image-list handles of the tree-list to a ui::Font or a
 * TreeListImageList held in one set of tables for the whole process. Each image list also owns a
 * block of ui icon ids, so an image added here is registered as an icon and later drawn by the
 * number iconBase + index. The lookups return pointers into the tables, valid until that entry is
 * released or destroyed. Nothing here takes a lock.
 */
#include "TreeListResources.h"

#include "ui/Resources.h"

#include <QIcon>

#include <map>
#include <memory>

namespace treelist {

namespace {

// The counters only go up and a released number is not handed out again, so a stale handle finds
// nothing instead of a newer font or list.
struct Tables {
    std::map<FontHandle, ui::Font> fonts;
    std::map<ImageListHandle, std::shared_ptr<TreeListImageList>> lists;
    FontHandle nextFont = 0x10000;
    ImageListHandle nextList = 0x20000;
    int nextIconBase = 0x70000000;
};

Tables& tables()
{
    static Tables t;
    return t;
}

// The first list gets icon ids from 0x70000000 and the second from 0x70001000; the size limit in
// TreeListAddImage keeps index 4095 the last one, so two blocks do not overlap.
constexpr int kImagesPerList = 4096;

} // namespace

FontHandle TreeListRegisterFont(const ui::Font& font)
{
    Tables& t = tables();
    const FontHandle handle = t.nextFont++;
    t.fonts[handle] = font;
    return handle;
}

const ui::Font* TreeListFontOf(FontHandle font)
{
    Tables& t = tables();
    const auto at = t.fonts.find(font);
    return at == t.fonts.end() ? nullptr : &at->second;
}

void TreeListReleaseFont(FontHandle font)
{
    tables().fonts.erase(font);
}

ImageListHandle TreeListCreateImageList(int cx, int cy)
{
    Tables& t = tables();
    auto list = std::make_shared<TreeListImageList>();
    list->cx = cx > 0 ? cx : 16;
    list->cy = cy > 0 ? cy : 16;
    list->iconBase = t.nextIconBase;
    t.nextIconBase += kImagesPerList;
    const ImageListHandle handle = t.nextList++;
    t.lists[handle] = list;
    return handle;
}

int TreeListAddImage(ImageListHandle handle, const QPixmap& image)
{
    Tables& t = tables();
    const auto at = t.lists.find(handle);
    if (at == t.lists.end() || at->second->images.size() >= kImagesPerList)
        return -1;
    std::shared_ptr<TreeListImageList> list = at->second;
    QPixmap scaled = image.size() == QSize(list->cx, list->cy)
                         ? image
                         : image.scaled(list->cx, list->cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const int index = static_cast<int>(list->images.size());
    list->images.push_back(scaled);
    // The icon keeps its own copy: a destroyed list leaves no dangling picture behind.
    ui::registerIcon(list->iconBase + index, [scaled] { return QIcon(scaled); });
    return index;
}

const TreeListImageList* TreeListImageListOf(ImageListHandle handle)
{
    Tables& t = tables();
    const auto at = t.lists.find(handle);
    return at == t.lists.end() ? nullptr : at->second.get();
}

int TreeListImageIconId(ImageListHandle handle, int index)
{
    const TreeListImageList* list = TreeListImageListOf(handle);
    if (list == nullptr || index < 0 || index >= static_cast<int>(list->images.size()))
        return 0;
    return list->iconBase + index;
}

void TreeListDestroyImageList(ImageListHandle handle)
{
    tables().lists.erase(handle);
}

} // namespace treelist
