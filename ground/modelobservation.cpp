/*
 * Ties an observer's registration with a ground model to an object's lifetime. Construction
 * registers, Reset or destruction removes, and a move hands the registration on, leaving the
 * source empty.
 */
#include "ground/modelobservation.h"

#include <utility>

#include "ground/m139data.h"

ModelObservation::ModelObservation(M139Data& model, std::function<void(const ModelChange&)> observer)
    : m_model(&model), m_modelAlive(model.Lifetime()), m_id(model.AddObserver(std::move(observer))) {}

ModelObservation::~ModelObservation() {
    Reset();
}

ModelObservation::ModelObservation(ModelObservation&& other) noexcept
    : m_model(std::exchange(other.m_model, nullptr)),
      m_modelAlive(std::move(other.m_modelAlive)),
      m_id(std::exchange(other.m_id, 0)) {}

ModelObservation& ModelObservation::operator=(ModelObservation&& other) noexcept {
    if (this != &other) {
        // The old registration must go before its id is overwritten, or nothing could remove it
        // later.
        Reset();
        m_model = std::exchange(other.m_model, nullptr);
        m_modelAlive = std::move(other.m_modelAlive);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void ModelObservation::Reset() {
    // The pointer may be used just while the lifetime token lives.
    if (m_model != nullptr && !m_modelAlive.expired())
        m_model->RemoveObserver(m_id);
    m_model = nullptr;
    m_modelAlive.reset();
    m_id = 0;
}
