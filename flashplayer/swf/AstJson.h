#pragma once
// A movie as a JSON tree of its header and tags: field names in snake case, optional fields
// only when the file has them. Tools and tests compare movies with it.
#include "SwfTypes.h"

#include <QJsonObject>

namespace swf {

class AstJson {
public:
    static QJsonObject movie(const Movie& movie);
};

}  // namespace swf
