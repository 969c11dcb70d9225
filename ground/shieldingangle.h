#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "elements/lsashielditem.h"

class Electrode;

/// The fixed-angle (shielding angle) method: every element on an active layer whose LSA_TYPE asks
/// for it supplies a shielding item (Electrode::GetLsaGeometry); the method builds a protection
/// cone under each mast and two sloped wedges along each shield-wire segment. A run builds its
/// items privately and publishes them whole, so that the 3-D view draws either the old or the new
/// set. The angles are the program's, not part of the ground-system file.
class CShieldingAngle {
public:
    using Items = std::vector<std::unique_ptr<LsaShieldItem>>;

    CShieldingAngle() = default;
    virtual ~CShieldingAngle() = default;

    /// Builds the items of `elements` (in model order); 0 with "No shielding elements found" in
    /// `message` when none yields an item (the published items are then empty).
    int Run(const std::vector<Electrode*>& elements, std::string& message);
    /// Empties the published items; returns how many there were.
    int ClearElements();
    /// The published items (never null); any thread.
    std::shared_ptr<const Items> GetItems() const;

    /// The element types that may carry shielding items.
    static bool IsApplicableType(int type);

    ShieldingAngles angles;

private:
    void Publish(std::shared_ptr<const Items> items);

    mutable std::mutex m_lock;
    std::shared_ptr<const Items> m_items = std::make_shared<const Items>();
};

extern CShieldingAngle g_ShieldingAngle;
