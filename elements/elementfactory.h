#pragma once

#include <memory>
#include <string_view>

#include "solver/elementtype.h"

class ElementHost;
class Electrode;

/// Makes a new element of one class on its host, with the class defaults.
using ElementMaker = std::unique_ptr<Electrode> (*)(ElementHost* host);

/// Type numbers run from 0 to kElementTypeCount - 1.
inline constexpr int kElementTypeCount = ElementType::kCount;

/// Enters the class of a type number into the factory and returns the maker it replaces (null
/// when none); a null maker removes the class. Types outside 0 to 43 are refused with null.
ElementMaker RegisterElementClass(int type, ElementMaker maker);

/// Registers every element class of the program by its type number. Called once at start-up
/// before the first element is made; each element class is added to its list when it lands.
void RegisterElementClasses();

/// What every program that reads or makes ground models does once at start-up, before its first
/// file: the element directive table loaded and every element class registered. A program without
/// it keeps each element record as read and finds none of a case's probes by name.
void InitGroundElements();

/// A new element of the class of that type on the host, or null for a type without a class
/// (32 to 34, 36, 40 to 42, numbers outside 0 to 43, and classes not registered). The caller owns
/// it until it joins a ground model's element list.
std::unique_ptr<Electrode> CreateElement(int type, ElementHost* host);

/// The code is trimmed, upper-cased and looked up in the directive table (the first row of a code
/// wins, so "BAR_FOT" is type 9); the row's position is the type number. Null for an unknown code.
std::unique_ptr<Electrode> CreateElementByCode(std::string_view code, ElementHost* host);
