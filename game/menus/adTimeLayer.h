#pragma once
// The ad pause: an opaque black panel with a notice that covers the screen for about a second
// before the host shows a full-screen advertisement. Only GameManager::showITWrapper creates it.
//
// Created hidden → after 0.1 s shown (host code 7 non-zero) or removed unseen (0) → after 1.1 s
// removed and the host told to show the advertisement (code 4). It takes no touches.
#include "scene/LayerColor.h"

class adTimeLayer : public rl::LayerColor {
public:
    static adTimeLayer* create();  // initialised and autoreleased; null on failure
    bool init() override;

    void showMe(float dt);
    void clockIt(float dt);

    // Lets GameManager::showITWrapper build this layer.
    static void installInGameManager();

    adTimeLayer() = default;
};
