#pragma once
// The classes the library serves, each with its default interface, and the type library
// VelaCom 2.1 that describes them (vela::com::server_type_library()).

#include <span>

#include "vela/com/class_factory.h"

namespace vela::velacom {
std::span<const com::ServedClass> served_classes();
}
