#include "ground/shieldingangle.h"

#include "elements/electrode.h"
#include "solver/elementtype.h"

CShieldingAngle g_ShieldingAngle;

int CShieldingAngle::Run(const std::vector<Electrode*>& elements, std::string& message) {
    auto items = std::make_shared<Items>();
    for (Electrode* element : elements)
        if (element && !element->IsLayerInactive())
            element->GetLsaGeometry(*items);
    if (items->empty()) {
        ClearElements();
        message = "No shielding elements found";
        return 0;
    }
    for (const auto& item : *items)
        item->Build(*items, angles);
    Publish(std::move(items));
    return 1;
}

int CShieldingAngle::ClearElements() {
    const int count = static_cast<int>(GetItems()->size());
    Publish(std::make_shared<const Items>());
    return count;
}

std::shared_ptr<const CShieldingAngle::Items> CShieldingAngle::GetItems() const {
    std::lock_guard lock(m_lock);
    return m_items;
}

void CShieldingAngle::Publish(std::shared_ptr<const Items> items) {
    std::lock_guard lock(m_lock);
    m_items = std::move(items);
}

bool CShieldingAngle::IsApplicableType(int type) {
    using namespace ElementType;
    switch (type) {
        case kFencePosts:
        case kExtrudedPolygon:
        case kCylinder:
        case kShieldConductor:
        case kThreePhaseBus:
        case kOverheadConductor:
        case kSphere:
            return true;
        default:
            return false;
    }
}
