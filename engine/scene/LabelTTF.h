#pragma once
// A line (or box) of text drawn with a TrueType font. The text is rasterised at the screen's pixel
// density (font size × content scale factor) while the content size stays in points; it is drawn
// white and tinted by the node's colour like any sprite.
#include <string>
#include <vector>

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
    // Text laid out character by character from pictures of single characters, so that a number
    // that keeps changing (a clock, a balance) never rasterises in the frame it changes: each
    // character is rasterised once, and warmGlyphs does that ahead. Single-line ASCII text only;
    // other text (or a boxed label) is rasterised whole as usual. Off by default.
    void setGlyphRun(bool on);
    bool isGlyphRun() const { return glyphRun_; }
    // Rasterises these characters now (for a glyph-run label) and keeps them while the label lives.
    void warmGlyphs(const std::string& chars);
    void draw(Renderer& r, const Affine& nodeToWorld, uint8_t worldOpacity) override;
    // How many times the text was rasterised (a cheap check that unchanged text costs nothing).
    int rasterizeCount() const { return rasterizeCount_; }

    LabelTTF() = default;
    ~LabelTTF() override;

protected:
    float drawMargin() const override { return outlineWidth_; }

private:
    struct Glyph {
        RefPtr<Texture> picture;
        float pen = 0, advance = 0;  // points
        bool known = false;
    };
    struct Placed {
        const Texture* picture;
        float x;
    };
    void rebuild();
    // The text as a glyph run; false when it cannot be one.
    bool layOutGlyphs(float scale);
    const Glyph* glyph(char c, float scale);
    std::string textKey(const std::string& text, float scale) const;
    // Works out the quads a draw hands in (the rim's copies, then the text) for this transform.
    void buildDrawn(const Affine& nodeToWorld, uint8_t worldOpacity);
    // One quad of a picture: its corners under m, in the colour given (or the label's own).
    void addQuad(const Texture* t, const Vertex quad[4]);
    void addPicture(const Texture* t, const Affine& m, uint8_t opacity, const Color4B* rim);

    std::string text_, fontName_, key_;
    float fontSize_ = 12;
    Size dimensions_;
    TextAlign align_ = TextAlign::Center;
    int rasterizeCount_ = 0;
    Color3B outlineColor_{0, 0, 0};
    float outlineWidth_ = 0;
    bool glyphRun_ = false;
    std::vector<Glyph> glyphs_;  // by character code, for a glyph run
    std::vector<Placed> run_;    // the text as laid out; empty when drawn from one picture

    // What the last draw handed in, kept while the label neither moves nor changes.
    KeptDrawing drawn_;
    Rect drawnBounds_;
};

}  // namespace rl
