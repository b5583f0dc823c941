/*
 * Shows one of up to four pictures to match a button's state and sizes the button's touch circle
 * from the default picture. Pictures and button are children of the skin and are held by reference
 * as well. The setters and the button's state listener all end in refresh(), so the picture is
 * chosen in one place.
 */
#include "widgets/ControlButtonSkin.h"

namespace rl {

ControlButtonSkin* ControlButtonSkin::create() { return makeAutoreleased<ControlButtonSkin>(); }

bool ControlButtonSkin::init() { return true; }

ControlButtonSkin::~ControlButtonSkin() {
    // The button may outlive us if someone else holds it; it must not call back into a dead skin.
    if (button_) button_->setStateListener(nullptr);
}

// The slot still holds the old picture while it is detached. refresh() comes last so that a new
// picture is hidden unless the state calls for it.
void ControlButtonSkin::replace(RefPtr<Node>& slot, Node* n, int z) {
    if (slot == n) return;
    if (slot && slot->getParent() == this) removeChild(slot.get(), true);
    slot.reset(n);
    if (n) addChild(n, z);
    refresh();
}

void ControlButtonSkin::setDefaultSprite(Node* n) {
    replace(default_, n, 0);
    if (n) {
        setContentSize(n->getContentSize());
        // setButton() does the same, so picture and button may be set in either order; a picture
        // 64 wide gives radius 32.
        if (button_) button_->setRadius(n->getContentSize().width / 2);
    }
}

void ControlButtonSkin::setActivatedSprite(Node* n) { replace(activated_, n, 1); }
void ControlButtonSkin::setPressedSprite(Node* n) { replace(pressed_, n, 2); }
void ControlButtonSkin::setDisabledSprite(Node* n) { replace(disabled_, n, 3); }

void ControlButtonSkin::setButton(ControlButton* b) {
    if (button_ == b) return;
    if (button_) {
        button_->setStateListener(nullptr);
        if (button_->getParent() == this) removeChild(button_.get(), true);
    }
    button_.reset(b);
    if (b) {
        addChild(b, 4);
        if (default_) b->setRadius(default_->getContentSize().width / 2);
        b->setStateListener([this] { refresh(); });
    }
    refresh();
}

// Disabled wins over pressed, and pressed over activated; a missing picture falls back to the
// default. A toggle shows pressed under the finger, then activated once lifted with value 1.
void ControlButtonSkin::refresh() {
    Node* shown = default_.get();
    if (button_) {
        if (!button_->getStatus()) {
            if (disabled_) shown = disabled_.get();
        } else if (button_->isActive()) {
            if (pressed_) shown = pressed_.get();
        } else if (button_->getValue() != 0) {
            if (activated_) shown = activated_.get();
        }
    }
    for (Node* n : {default_.get(), activated_.get(), pressed_.get(), disabled_.get()}) {
        if (n) n->setVisible(n == shown);
    }
}

}  // namespace rl
