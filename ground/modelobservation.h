#pragma once

#include <functional>
#include <memory>

#include "ground/modelchange.h"

class M139Data;

/// One observer of one ground model for as long as this object lives: a view holds it, hears each
/// typed change and stops hearing when it goes. The model may go first (a tool or a test dropping
/// its model before the view); the observation then just ends. User-interface thread only.
class ModelObservation {
public:
    ModelObservation() = default;
    ModelObservation(M139Data& model, std::function<void(const ModelChange&)> observer);
    ~ModelObservation();
    ModelObservation(ModelObservation&& other) noexcept;
    ModelObservation& operator=(ModelObservation&& other) noexcept;
    ModelObservation(const ModelObservation&) = delete;
    ModelObservation& operator=(const ModelObservation&) = delete;

    /// Stops observing; nothing when it observes nothing.
    void Reset();

private:
    M139Data* m_model = nullptr;
    std::weak_ptr<const int> m_modelAlive;
    int m_id = 0;
};
