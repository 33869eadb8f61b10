/*
 * Turns a parsed movie into a JSON tree. Small helpers turn geometry, colours, matrices, fill and
 * line styles and shape records into objects. The `morph` flag threads through them and adds the
 * `morph_` keys that only morph shapes carry. `TagWriter` is a visitor with one overload per `Tag`
 * alternative. `tags()` applies it to a list and recurses through sprites, and `AstJson::movie`
 * wraps the header around the top-level tag list. Optional fields are written only when set, so an
 * absent key means the value was not in the file.
 */
#include "AstJson.h"

#include <QJsonArray>

namespace swf {

namespace {

QJsonObject rect(const Rect& r) {
    return {{"x_min", r.xMin}, {"x_max", r.xMax}, {"y_min", r.yMin}, {"y_max", r.yMax}};
}

QJsonObject rgb(const Rgba& c) { return {{"r", c.r}, {"g", c.g}, {"b", c.b}}; }

QJsonObject rgba(const Rgba& c) { return {{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}}; }

QJsonObject point(const Point& p) { return {{"x", p.x}, {"y", p.y}}; }

QJsonObject matrix(const Matrix& m) {
    return {{"scale_x", m.scaleX},         {"scale_y", m.scaleY},         {"rotate_skew0", m.rotateSkew0},
            {"rotate_skew1", m.rotateSkew1}, {"translate_x", m.translateX}, {"translate_y", m.translateY}};
}

QJsonObject colorTransform(const ColorTransform& c) {
    return {{"red_mult", c.rMult}, {"green_mult", c.gMult}, {"blue_mult", c.bMult}, {"alpha_mult", c.aMult},
            {"red_add", c.rAdd},   {"green_add", c.gAdd},   {"blue_add", c.bAdd},   {"alpha_add", c.aAdd}};
}

// Solid and bitmap fills return from the switch. Every other kind reaches the gradient code below,
// and any kind that is neither linear nor radial is labelled "FocalGradient".
QJsonObject fill(const FillStyle& f, bool morph) {
    QJsonObject o;
    switch (f.kind) {
    case FillStyle::Kind::Solid:
        o["type"] = "Solid";
        o["color"] = rgba(f.color);
        if (morph) o["morph_color"] = rgba(f.morphColor);
        return o;
    case FillStyle::Kind::Bitmap:
        o["type"] = "Bitmap";
        o["bitmap_id"] = f.bitmapId;
        o["matrix"] = matrix(f.matrix);
        if (morph) o["morph_matrix"] = matrix(f.morphMatrix);
        o["repeating"] = f.repeating;
        o["smoothed"] = f.smoothed;
        return o;
    default: break;
    }
    o["type"] = f.kind == FillStyle::Kind::LinearGradient ? "LinearGradient"
                : f.kind == FillStyle::Kind::RadialGradient ? "RadialGradient"
                                                            : "FocalGradient";
    o["matrix"] = matrix(f.matrix);
    if (morph) o["morph_matrix"] = matrix(f.morphMatrix);
    // Indexed by the two-bit field, so out-of-range values cannot read past the table. Spread
    // value 3 reads as "Pad", and interpolation values 2 and 3 read as "SRgb".
    static const char* spreads[] = {"Pad", "Reflect", "Repeat", "Pad"};
    static const char* spaces[] = {"SRgb", "LinearRgb", "SRgb", "SRgb"};
    QJsonArray colors;
    for (const GradientStop& s : f.gradient.stops) {
        QJsonObject stop{{"ratio", s.ratio}, {"color", rgba(s.color)}};
        if (morph) {
            stop["morph_ratio"] = s.morphRatio;
            stop["morph_color"] = rgba(s.morphColor);
        }
        colors.append(stop);
    }
    QJsonObject g{{"spread", spreads[f.gradient.spread & 3]},
                  {"color_space", spaces[f.gradient.interpolation & 3]},
                  {"colors", colors}};
    o["gradient"] = g;
    // The focal point is stored as 8.8 fixed point, so a raw 128 becomes 0.5 and a raw -256
    // becomes -1.0.
    if (f.kind == FillStyle::Kind::FocalGradient) o["focal_point"] = f.gradient.focalPoint / 256.0;
    return o;
}

// Cap codes 0 to 2 map to Round, None and Square, and code 3 falls back to Round. `limit` appears
// only for miter joins. The line's own fill is always written, with the same morph flag as the
// line.
QJsonObject line(const LineStyle& l, bool morph) {
    static const char* caps[] = {"Round", "None", "Square", "Round"};
    QJsonObject join;
    join["type"] = l.join == LineStyle::BevelJoin ? "Bevel" : l.join == LineStyle::MiterJoin ? "Miter" : "Round";
    if (l.join == LineStyle::MiterJoin) join["limit"] = l.miterLimit;
    QJsonObject o{{"width", l.width}};
    if (morph) o["morph_width"] = l.morphWidth;
    o["start_cap"] = caps[l.startCap & 3];
    o["end_cap"] = caps[l.endCap & 3];
    o["join"] = join;
    o["no_h_scale"] = l.noHScale;
    o["no_v_scale"] = l.noVScale;
    o["no_close"] = l.noClose;
    o["pixel_hinting"] = l.pixelHinting;
    o["fill"] = fill(l.fill, morph);
    return o;
}

// Keeps the fill and line styles in their input order; a style change record refers to them by
// position.
QJsonObject styles(const ShapeStyles& s, bool morph) {
    QJsonArray fills, lines;
    for (const FillStyle& f : s.fills) fills.append(fill(f, morph));
    for (const LineStyle& l : s.lines) lines.append(line(l, morph));
    return {{"fill", fills}, {"line", lines}};
}

// An edge gets `control_delta` only when curved, so a straight edge has no control key. Morph
// edges check curvature separately, because the end shape's edge can be curved when the start's is
// not. Style change records carry only the optional fields they set, and `morph_move_to` appears
// only for morph shapes.
QJsonArray records(const std::vector<ShapeRecord>& recs, bool morph) {
    QJsonArray out;
    for (const ShapeRecord& r : recs) {
        QJsonObject o;
        if (r.kind == ShapeRecord::Kind::Edge) {
            o["type"] = "Edge";
            o["delta"] = point(r.delta);
            if (r.curved) o["control_delta"] = point(r.control);
            if (morph) {
                o["morph_delta"] = point(r.morphDelta);
                if (r.morphCurved) o["morph_control_delta"] = point(r.morphControl);
            }
        } else {
            o["type"] = "StyleChange";
            if (r.moveTo) o["move_to"] = point(*r.moveTo);
            if (morph && r.morphMoveTo) o["morph_move_to"] = point(*r.morphMoveTo);
            if (r.leftFill) o["left_fill"] = *r.leftFill;
            if (r.rightFill) o["right_fill"] = *r.rightFill;
            if (r.lineStyle) o["line_style"] = *r.lineStyle;
            if (r.newStyles) o["new_styles"] = styles(*r.newStyles, morph);
        }
        out.append(o);
    }
    return out;
}

QJsonObject shape(const Shape& s, bool morph) {
    return {{"initial_styles", styles(s.styles, morph)}, {"records", records(s.records, morph)}};
}

// Declared ahead because `TagWriter`'s sprite overload calls it, and it in turn visits with
// `TagWriter`.
QJsonArray tags(const std::vector<Tag>& list);

struct TagWriter {
    QJsonObject operator()(const ShowFrame&) const { return {{"type", "ShowFrame"}}; }
    // Yields an empty object; `tags()` drops End before visiting, so this result never reaches the
    // output.
    QJsonObject operator()(const End&) const { return {}; }
    QJsonObject operator()(const SetBackgroundColor& t) const {
        return {{"type", "SetBackgroundColor"}, {"color", rgb(t.color)}};
    }
    QJsonObject operator()(const PlaceObject& t) const {
        // Both a new placement and a move carry the depth. `is_update` reports the move flag, and
        // every other field is present only when the tag set it.
        QJsonObject o{{"type", "PlaceObject"}, {"is_update", t.isMove}, {"depth", t.depth}};
        if (t.characterId) o["character_id"] = *t.characterId;
        if (t.className) o["class_name"] = *t.className;
        if (t.matrix) o["matrix"] = matrix(*t.matrix);
        if (t.colorTransform) o["color_transform"] = colorTransform(*t.colorTransform);
        if (t.ratio) o["ratio"] = *t.ratio;
        if (t.name) o["name"] = *t.name;
        if (t.clipDepth) o["clip_depth"] = *t.clipDepth;
        if (t.blendMode) o["blend_mode"] = *t.blendMode;
        return o;
    }
    QJsonObject operator()(const RemoveObject& t) const {
        QJsonObject o{{"type", "RemoveObject"}, {"depth", t.depth}};
        if (t.characterId) o["character_id"] = *t.characterId;
        return o;
    }
    QJsonObject operator()(const FrameLabel& t) const {
        return {{"type", "FrameLabel"}, {"name", t.name}, {"is_anchor", t.anchor}};
    }
    // A set init-sprite id turns the block into "DoInitAction" with a `sprite_id`. The action
    // bytes are kept as lowercase hex text, so two bytes 0x96 0x02 read "9602".
    QJsonObject operator()(const DoAction& t) const {
        QJsonObject o{{"type", t.initSpriteId ? "DoInitAction" : "DoAction"},
                      {"actions", QString::fromLatin1(t.actions.toHex())}};
        if (t.initSpriteId) o["sprite_id"] = *t.initSpriteId;
        return o;
    }
    QJsonObject operator()(const StartSound& t) const { return {{"type", "StartSound"}, {"sound_id", t.soundId}}; }
    // Only version 2 gets the "SoundStreamHead2" name; any other version is written as the first
    // form.
    QJsonObject operator()(const SoundStreamHead& t) const {
        return {{"type", t.version == 2 ? "SoundStreamHead2" : "SoundStreamHead"},
                {"format", t.format},
                {"sample_count", t.sampleCount}};
    }
    // Only the block's byte count is kept, not its audio data.
    QJsonObject operator()(const SoundStreamBlock& t) const {
        return {{"type", "SoundStreamBlock"}, {"size", int(t.data.size())}};
    }
    QJsonObject operator()(const FileAttributes& t) const {
        return {{"type", "FileAttributes"},
                {"use_network", t.useNetwork},
                {"use_relative_urls", t.useRelativeUrls},
                {"no_cross_domain_caching", t.noCrossDomainCaching},
                {"use_as3", t.useAs3},
                {"has_metadata", t.hasMetadata},
                {"use_gpu", t.useGpu},
                {"use_direct_blit", t.useDirectBlit}};
    }
    QJsonObject operator()(const Metadata& t) const { return {{"type", "Metadata"}, {"metadata", t.text}}; }
    // Offsets and frame numbers are widened to qint64, a type `QJsonValue` takes directly.
    QJsonObject operator()(const SceneAndFrameLabels& t) const {
        QJsonArray scenes, labels;
        for (const auto& [offset, name] : t.scenes) scenes.append(QJsonObject{{"offset", qint64(offset)}, {"name", name}});
        for (const auto& [frame, name] : t.labels) labels.append(QJsonObject{{"frame", qint64(frame)}, {"name", name}});
        return {{"type", "DefineSceneAndFrameLabelData"}, {"scenes", scenes}, {"labels", labels}};
    }
    QJsonObject operator()(const FontAlignZones& t) const {
        // Hint codes 0 to 2 map to Thin, Medium and Thick, and code 3 reads as Thick too.
        static const char* hints[] = {"Thin", "Medium", "Thick", "Thick"};
        QJsonArray zones;
        for (const auto& z : t.zones) {
            QJsonArray data;
            for (const auto& [origin, size] : z.data) data.append(QJsonObject{{"origin", origin}, {"size", size}});
            zones.append(QJsonObject{{"data", data}, {"has_x", z.hasX}, {"has_y", z.hasY}});
        }
        return {{"type", "DefineFontAlignZones"}, {"font_id", t.fontId}, {"csm_table_hint", hints[t.hint & 3]},
                {"zones", zones}};
    }
    QJsonObject operator()(const FontName& t) const {
        return {{"type", "DefineFontName"}, {"font_id", t.fontId}, {"name", t.name}, {"copyright", t.copyright}};
    }
    QJsonObject operator()(const CsmTextSettings& t) const {
        // Only fitting codes 1 and 2 have names; 0 and 3 to 7 read as "None". Any renderer value
        // other than 1 reads as "Normal".
        static const char* fittings[] = {"None", "Pixel", "SubPixel", "None", "None", "None", "None", "None"};
        return {{"type", "CsmTextSettings"},
                {"text_id", t.textId},
                {"renderer", t.renderer == 1 ? "Advanced" : "Normal"},
                {"fitting", fittings[t.fitting & 7]},
                {"thickness", double(t.thickness)},
                {"sharpness", double(t.sharpness)}};
    }
    // Unknown tags keep only their code and length, so two files differing inside such a tag
    // compare equal.
    QJsonObject operator()(const UnknownTag& t) const {
        return {{"type", "Raw"}, {"code", t.code}, {"length", qint64(t.length)}};
    }
    QJsonObject operator()(const std::shared_ptr<const DefineShape>& s) const {
        QJsonObject o{{"type", "DefineShape"}, {"id", s->id}, {"bounds", rect(s->bounds)}};
        // Edge bounds exist only from shape version 4 on. Shape records are written without morph
        // keys.
        if (s->version >= 4) o["edge_bounds"] = rect(s->edgeBounds);
        o["has_fill_winding"] = s->usesFillWinding;
        o["has_non_scaling_strokes"] = s->usesNonScalingStrokes;
        o["has_scaling_strokes"] = s->usesScalingStrokes;
        o["shape"] = shape(s->shape, false);
        return o;
    }
    QJsonObject operator()(const std::shared_ptr<const DefineMorphShape>& s) const {
        QJsonObject o{{"type", "DefineMorphShape"}, {"id", s->id}, {"bounds", rect(s->bounds)},
                      {"morph_bounds", rect(s->morphBounds)}};
        // Morph shapes have edge bounds from version 2 on. Their records are written with the
        // morph keys.
        if (s->version >= 2) {
            o["edge_bounds"] = rect(s->edgeBounds);
            o["morph_edge_bounds"] = rect(s->morphEdgeBounds);
        }
        o["has_scaling_strokes"] = s->usesScalingStrokes;
        o["has_non_scaling_strokes"] = s->usesNonScalingStrokes;
        o["shape"] = shape(s->shape, true);
        return o;
    }
    QJsonObject operator()(const std::shared_ptr<const DefineBitmap>& b) const {
        // A JPEG bitmap is named "DefineBitmap" and has no size fields. Width and height appear
        // only for lossless data.
        QJsonObject o{{"type", b->format == DefineBitmap::Format::Jpeg ? "DefineBitmap" : "DefineBitmapLossless"},
                      {"id", b->id}};
        if (b->format == DefineBitmap::Format::Lossless) {
            o["width"] = b->width;
            o["height"] = b->height;
        }
        o["has_alpha"] = b->hasAlpha;
        return o;
    }
    QJsonObject operator()(const std::shared_ptr<const DefineFont>& f) const {
        static const char* languages[] = {"Auto", "Latin", "Japanese", "Korean", "SimplifiedChinese",
                                          "TraditionalChinese"};
        QJsonObject o{{"type", "DefineFont"}, {"id", f->id}};
        QJsonArray glyphs;
        // Glyph outlines are plain shape records, never morphed. `QJsonObject` sorts its keys, so
        // writing `glyphs` after the version 2 fields does not change the output.
        for (const Glyph& g : f->glyphs) glyphs.append(QJsonObject{{"records", records(g.records, false)}});
        if (f->version >= 2) {
            o["font_name"] = f->name;
            o["is_bold"] = f->bold;
            o["is_italic"] = f->italic;
            o["is_ansi"] = f->ansi;
            o["is_small"] = f->small;
            o["is_shift_jis"] = f->shiftJis;
            o["em_square_size"] = f->emSquare();
            // Language codes 0 to 5 index the table; any other code, negative included, reads as
            // "Auto".
            o["language"] = f->language >= 0 && f->language < 6 ? languages[f->language] : "Auto";
        }
        o["glyphs"] = glyphs;
        if (f->version >= 2) {
            QJsonArray codes;
            for (uint16_t c : f->codes) codes.append(c);
            o["code_units"] = codes;
        }
        if (f->layout) {
            QJsonArray advances;
            for (int16_t a : f->layout->advances) advances.append(a);
            o["layout"] = QJsonObject{{"ascent", f->layout->ascent}, {"descent", f->layout->descent},
                                      {"leading", f->layout->leading}, {"advances", advances}};
        }
        return o;
    }
    QJsonObject operator()(const std::shared_ptr<const DefineText>& t) const {
        QJsonArray recs;
        for (const TextRecord& r : t->records) {
            QJsonObject o;
            if (r.fontId) o["font_id"] = *r.fontId;
            if (r.color) o["color"] = rgba(*r.color);
            // Absent offsets are written as 0, unlike the other optional record fields, which are
            // left out.
            o["offset_x"] = r.offsetX.value_or(0);
            o["offset_y"] = r.offsetY.value_or(0);
            if (r.fontSize) o["font_size"] = *r.fontSize;
            QJsonArray entries;
            for (const GlyphEntry& e : r.entries)
                entries.append(QJsonObject{{"index", qint64(e.index)}, {"advance", e.advance}});
            o["entries"] = entries;
            recs.append(o);
        }
        return {{"type", "DefineText"}, {"id", t->id}, {"bounds", rect(t->bounds)}, {"matrix", matrix(t->matrix)},
                {"records", recs}};
    }
    QJsonObject operator()(const std::shared_ptr<const DefineEditText>& t) const {
        QJsonObject o{{"type", "DefineDynamicText"}, {"id", t->id}, {"bounds", rect(t->bounds)},
                      {"word_wrap", t->wordWrap}, {"multiline", t->multiline}, {"html", t->html},
                      {"variable_name", t->variableName}};
        if (t->fontId) o["font_id"] = *t->fontId;
        if (t->fontHeight) o["font_size"] = *t->fontHeight;
        if (t->color) o["color"] = rgba(*t->color);
        o["text"] = t->initialText;
        return o;
    }
    QJsonObject operator()(const std::shared_ptr<const DefineButton>& b) const {
        QJsonArray chars;
        for (const ButtonRecord& r : b->records)
            chars.append(QJsonObject{{"character_id", r.characterId}, {"depth", r.depth}, {"matrix", matrix(r.matrix)},
                                     {"state_up", r.up}, {"state_over", r.over}, {"state_down", r.down},
                                     {"state_hit_test", r.hitTest}});
        return {{"type", "DefineButton"}, {"id", b->id}, {"track_as_menu", b->trackAsMenu}, {"characters", chars}};
    }
    QJsonObject operator()(const std::shared_ptr<const DefineSprite>& s) const {
        // Nested tags go through the same `tags()`, so a sprite's own End tag is dropped as well.
        return {{"type", "DefineSprite"}, {"id", s->id}, {"frame_count", s->frameCount}, {"tags", tags(s->tags)}};
    }
    QJsonObject operator()(const std::shared_ptr<const DefineVideoStream>& v) const {
        return {{"type", "DefineVideoStream"}, {"id", v->id}, {"width", v->width}, {"height", v->height}, {"codec", v->codec}};
    }
    QJsonObject operator()(const std::shared_ptr<const DefineSound>& s) const {
        return {{"type", "DefineSound"}, {"id", s->id}, {"format", s->format}, {"sample_count", qint64(s->sampleCount)}};
    }
};

// Each tag is visited independently; the list's order is kept and only End tags are removed.
QJsonArray tags(const std::vector<Tag>& list) {
    QJsonArray out;
    for (const Tag& t : list) {
        if (std::holds_alternative<End>(t)) continue;  // the list's end is the End tag
        out.append(std::visit(TagWriter{}, t));
    }
    return out;
}

}  // namespace

// The header keeps the frame size in its stored units and the frame rate as the header holds it.
QJsonObject AstJson::movie(const Movie& m) {
    QJsonObject header{{"swf_version", m.header.version},
                       {"frame_size", rect(m.header.frameSize)},
                       {"frame_rate", m.header.frameRate},
                       {"frame_count", m.header.frameCount}};
    return {{"header", header}, {"tags", tags(m.tags)}};
}

}  // namespace swf
