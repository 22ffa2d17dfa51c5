#pragma once
#include <string>

#include "platform/core/Registry.h"
#include "platform/data/Sprite.h"

namespace plat {

// Pictures in layouts are resource paths without extension ("UI/Icons/Play"); null means none.
template <>
struct FieldCodec<SpritePtr> {
    static nlohmann::json ToJson(const SpritePtr& sprite);
    static std::string FromJson(const nlohmann::json& j, SpritePtr& sprite);
};

}  // namespace plat
