#pragma once
// A menu item made from picture files: normal, selected and disabled (an empty name means none).
#include <string>

#include "scene/MenuItemSprite.h"

namespace rl {

class MenuItemImage : public MenuItemSprite {
public:
    // A missing normal picture is logged and gives an item of zero size (never a null item).
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, Callback callback);
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 Callback callback) {
        return create(normalFile, selectedFile, std::string(), std::move(callback));
    }
    static MenuItemImage* create(const std::string& normalFile, Callback callback) {
        return create(normalFile, std::string(), std::string(), std::move(callback));
    }
    // False when the normal picture could not be loaded (the item is still usable, just empty).
    bool initWithFiles(const std::string& normalFile, const std::string& selectedFile,
                       const std::string& disabledFile, Callback callback);

    MenuItemImage() = default;
};

}  // namespace rl
