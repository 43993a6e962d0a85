// Window and icon handles as the 32-bit numbers that the window logic and the icon record carry.
#pragma once

#include <cstdint>

#include "platform/win32/win_api.h"

namespace tolvane::platform::win32 {

// Window and icon handles have 32 significant bits also in 64-bit Windows: the number is the
// handle's low half, and the handle is that number sign-extended.
inline uint32_t HandleNumber(const void* handle) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
}

template <typename Handle>
Handle HandleFrom(uint32_t number) {
  return reinterpret_cast<Handle>(static_cast<intptr_t>(static_cast<int32_t>(number)));
}

}  // namespace tolvane::platform::win32
