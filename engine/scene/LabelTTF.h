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
    // How many times the text was rasterised (a cheap check that unchanged text costs nothing).
    int rasterizeCount() const { return rasterizeCount_; }

    LabelTTF() = default;
    ~LabelTTF() override;

private:
    void rebuild();

    std::string text_, fontName_, key_;
    float fontSize_ = 12;
    Size dimensions_;
    TextAlign align_ = TextAlign::Center;
    int rasterizeCount_ = 0;
};

}  // namespace rl
