#pragma once
// The node that shows a ControlButton: its default picture, the activated one while the button's
// value is on, the pressed one while it is active and the disabled one while it is switched off
// (each falls back to the default picture when not given). Attaching the button makes it a child at
// the node's origin, with a touch radius of half the default picture's width.
#include "scene/Node.h"
#include "widgets/ControlButton.h"

namespace rl {

class ControlButtonSkin : public Node {
public:
    static ControlButtonSkin* create();
    bool init() override;

    // The pictures are centred on the node's origin; the default one also sets the content size.
    void setDefaultSprite(Node* n);
    void setActivatedSprite(Node* n);
    void setPressedSprite(Node* n);
    void setDisabledSprite(Node* n);
    Node* getDefaultSprite() const { return default_.get(); }
    Node* getActivatedSprite() const { return activated_.get(); }
    Node* getPressedSprite() const { return pressed_.get(); }
    Node* getDisabledSprite() const { return disabled_.get(); }

    void setButton(ControlButton* b);
    ControlButton* getButton() const { return button_.get(); }

    // Shows the one picture that matches the button's state.
    void refresh();

    ControlButtonSkin() = default;
    ~ControlButtonSkin() override;

private:
    void replace(RefPtr<Node>& slot, Node* n, int z);

    RefPtr<Node> default_, activated_, pressed_, disabled_;  // children, held like the button
    RefPtr<ControlButton> button_;  // also a child; held so a removed button never dangles
};

}  // namespace rl
