/*
 * Looks resources up by id with a linear scan over the module's tables.
 */
#include "platform/module/ResourceSet.h"

namespace {
// The first match wins when ids repeat. The result points into the table itself, so it is valid
// only as long as that data.
template <class T>
const T* FindById(std::span<const T> items, int id)
{
    for (const T& item : items)
        if (item.id == id)
            return &item;
    return nullptr;
}
} // namespace

const DialogTemplate* ResourceSet::FindDialog(int id) const { return FindById(dialogs, id); }

const char* ResourceSet::FindString(int id) const
{
    const StringResource* s = FindById(strings, id);
    return s ? s->text : nullptr;
}

const BitmapResource* ResourceSet::FindBitmap(int id) const { return FindById(bitmaps, id); }

const IconResource* ResourceSet::FindIcon(int id) const { return FindById(icons, id); }
