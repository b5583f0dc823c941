/*
 * Loads up to three picture files as sprites and hands them to MenuItemSprite, which decides which
 * one shows.
 */
#include "scene/MenuItemImage.h"

#include "scene/Sprite.h"

namespace rl {

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, Callback callback) {
    auto* item = new MenuItemImage();
    item->initWithFiles(normalFile, selectedFile, disabledFile, std::move(callback));
    item->autorelease();
    return item;
}

bool MenuItemImage::initWithFiles(const std::string& normalFile, const std::string& selectedFile,
                                  const std::string& disabledFile, Callback callback) {
    Sprite* normal = Sprite::create(normalFile);
    // An empty name stays null instead of becoming an empty sprite, so the item falls back to the
    // normal picture in that state.
    Sprite* selected = selectedFile.empty() ? nullptr : Sprite::create(selectedFile);
    Sprite* disabled = disabledFile.empty() ? nullptr : Sprite::create(disabledFile);
    initWithNodes(normal, selected, disabled, std::move(callback));
    return normal->getTexture() != nullptr;
}

}  // namespace rl
