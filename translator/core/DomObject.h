#pragma once
#include <QString>

// Anything the translator can be handed in place of a page; the kind name tells them apart.
class DomObject {
public:
    virtual ~DomObject() = default;
    virtual QString kindName() const = 0;
};
