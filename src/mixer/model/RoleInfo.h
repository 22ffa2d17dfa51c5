#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mixer/model/CsvUtility.h"
#include "platform/core/Math.h"

namespace Beatloom {

// One row of the role table: one sound loop with its skin, within one colour variant of a theme.
class RoleInfo {
  public:
    static constexpr std::size_t kCellCount = 13;

    // Both forms read the role-table layout; they throw FormatException naming the bad cell.
    static RoleInfo CreateFromCSV(const std::vector<std::string>& cells);
    static RoleInfo CreateFromCSV(std::span<const std::string> cells);
    // "x-y": pieces cut at every '-', empty ones dropped; exactly two must remain.
    static plat::Vec2 ParseVector2(std::string_view cell);

    // The variant this row belongs to: some theme's Light or Dark value.
    const std::string& Theme() const { return mTheme; }
    void SetTheme(std::string value) { mTheme = std::move(value); }
    const std::string& Name() const { return mName; }
    void SetName(std::string value) { mName = std::move(value); }
    const std::string& SpritePath() const { return mSpritePath; }
    void SetSpritePath(std::string value) { mSpritePath = std::move(value); }
    const std::string& ASoundPath() const { return mASoundPath; }
    void SetASoundPath(std::string value) { mASoundPath = std::move(value); }
    bool IsLocked() const { return mIsLocked; }
    void SetIsLocked(bool value) { mIsLocked = value; }
    bool HasAnim() const { return mHasAnim; }
    void SetHasAnim(bool value) { mHasAnim = value; }
    // "NULL" for a sound role, else the palette command such as "Color(Dark)".
    const std::string& Command() const { return mCommand; }
    void SetCommand(std::string value) { mCommand = std::move(value); }
    // (0, 0) leaves the theme's RoleScale in force.
    plat::Vec2 Scale() const { return mScale; }
    void SetScale(plat::Vec2 value) { mScale = value; }
    // (0, 0) leaves the theme's RoleOffset in force.
    plat::Vec2 Offset() const { return mOffset; }
    void SetOffset(plat::Vec2 value) { mOffset = value; }
    bool IsReward() const { return mIsReward; }
    void SetIsReward(bool value) { mIsReward = value; }
    bool IsNativeImg() const { return mIsNativeImg; }
    void SetIsNativeImg(bool value) { mIsNativeImg = value; }
    float FrameInterval() const { return mFrameInterval; }
    void SetFrameInterval(float value) { mFrameInterval = value; }

  private:
    std::string mTheme;
    std::string mName;
    std::string mSpritePath;
    std::string mASoundPath;
    bool mIsLocked = false;
    bool mHasAnim = false;
    std::string mCommand;
    plat::Vec2 mScale;
    plat::Vec2 mOffset;
    bool mIsReward = false;
    bool mIsNativeImg = false;
    float mFrameInterval = 0;
};

}  // namespace Beatloom
