/*
 * Gives exception class names from their dynamic type through quil::ClassNameOf.
 */
#include "platform/uExcepcion.h"

#include "logging/uquilClassName.h"

std::string ETarvexError::className() const {
    return quil::ClassNameOf(typeid(*this));
}

std::string ClassNameOf(const std::exception& e) {
    return quil::ClassNameOf(typeid(e));
}
