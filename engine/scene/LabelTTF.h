#pragma once
// A line (or box) of text drawn with a TrueType font. The text is rasterised at the screen's pixel
// density (font size × content scale factor) while the content size stays in points; it is drawn
// white and tinted by the node's colour like any sprite.
#include <string>

#include "render/TextRasterizer.h"
#include "scene/Sprite.h"

namespace rl {

class LabelTTF : public Sprite {
public:
    // dimensions 0×0: the label is as large as its text; otherwise the text wraps in that box.
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            Size dimensions = {}, TextAlign align = TextAlign::Center);
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        Size dimensions = {}, TextAlign align = TextAlign::Center);

    // Each setter rasterises again only when the value really changes.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setDimensions(Size d);
    Size getDimensions() const { return dimensions_; }
    const std::string& getFontName() const { return fontName_; }
    // A rim of `color` `width` points wide around the glyphs, so the text reads over any background
    // (width 0, the default, draws none). It grows and fades with the label.
    void setOutline(Color3B color, float width);
    Color3B getOutlineColor() const { return outlineColor_; }
    float getOutlineWidth() const { return outlineWidth_; }
    void draw(Renderer& r, const Affine& nodeToWorld, uint8_t worldOpacity) override;
    // How many times the text was rasterised (a cheap check that unchanged text costs nothing).
    int rasterizeCount() const { return rasterizeCount_; }

    LabelTTF() = default;
    ~LabelTTF() override;

protected:
    float drawMargin() const override { return outlineWidth_; }

private:
    void rebuild();

    std::string text_, fontName_, key_;
    float fontSize_ = 12;
    Size dimensions_;
    TextAlign align_ = TextAlign::Center;
    int rasterizeCount_ = 0;
    Color3B outlineColor_{0, 0, 0};
    float outlineWidth_ = 0;
};

}  // namespace rl
