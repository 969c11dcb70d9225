#pragma once

#include <memory>

#include "elements/electrode.h"

/// The base an element class derives through (`class GRD_GE13 final : public ElementClass<GRD_GE13>`,
/// or with a family base as `Base`): it gives the Clone every class shares, a new element of `Class`
/// on the same host with this one's data (Electrode::CopyTo). CopyTo lets the target derive its
/// conductor radius from the data library; a class whose radius may differ from that (an
/// equivalent radius the solver set) names the member as `kClonedRadius`, and the clone keeps the
/// original's value.
template <class Class, class Base = Electrode>
class ElementClass : public Base {
public:
    std::unique_ptr<Electrode> Clone() override {
        auto copy = std::make_unique<Class>(this->pDocument);
        this->CopyTo(*copy);
        if constexpr (requires { Class::kClonedRadius; })
            (*copy).*Class::kClonedRadius = static_cast<const Class&>(*this).*Class::kClonedRadius;
        return copy;
    }

protected:
    using Base::Base;
};
