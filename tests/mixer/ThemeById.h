#pragma once
#include <gtest/gtest.h>

#include <string_view>

#include "mixer/model/GameModel.h"

namespace Beatloom::testing {

// The theme row with this ID; a test failure (and the first row) when there is none.
inline const RhythmTheme& ThemeById(const GameModel& model, std::string_view id) {
    for (const RhythmTheme& theme : model.Themes()) {
        if (theme.ID == id) return theme;
    }
    ADD_FAILURE() << "no theme " << id;
    return model.Themes().front();
}

}  // namespace Beatloom::testing
