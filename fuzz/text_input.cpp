// Text files for new documents: whatever the bytes, decoding ends, and a text it gives is
// already in its final form (line ends CR LF, apostrophes inside words straight).
#include "FuzzSupport.h"
#include "reader/app/TextInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)fuzz::folder();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const std::optional<QString> text = textinput::decode(bytes); text && textinput::normalise(*text) != *text)
        std::abort();
    return 0;
}
