// Action bytecode: frame actions, init actions of a sprite and the actions of buttons.
#include "TagParser.h"

namespace swf {

Tag TagParser::doAction(BitReader& r, bool init) {
    // Frame actions take the rest of the tag. Init actions first read the id of the sprite they
    // belong to.
    if (!init) return DoAction{r.bytes(r.remaining()), std::nullopt};
    const uint16_t id = r.u16();
    return DoAction{r.bytes(r.remaining()), id};
}

void TagParser::buttonActions(BitReader& r, DefineButton& button, qsizetype actionStart) {
    if (button.version == 1) {
        // A version 1 button has one action block after its records, stored with conditions 0.
        button.actions.push_back({0, r.bytes(r.remaining())});
    } else if (actionStart >= 0) {
        r.seek(actionStart);
        while (r.remaining() >= 4) {
            const qsizetype here = r.pos();
            // Each condition record's size runs from its own start to the next record. A size of 0
            // marks the last record, which takes the rest of the tag.
            const uint16_t size = r.u16();
            ButtonAction act;
            act.conditions = r.u16();
            const qsizetype length = size ? size - 4 : r.remaining();
            // A size under 4 gives a negative length and is rejected along with lengths past the
            // tag.
            if (length < 0 || length > r.remaining()) throw ParseError("button action length lies past the tag");
            act.actions = r.bytes(length);
            button.actions.push_back(std::move(act));
            if (size == 0) break;
            r.seek(here + size);
        }
    }
}

}  // namespace swf
