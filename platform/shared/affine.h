#pragma once
// The drawing backends name the engine's transform as their own.
#include "platform/engine/affine.h"

namespace pictures {
using engine::Affine;
}  // namespace pictures
