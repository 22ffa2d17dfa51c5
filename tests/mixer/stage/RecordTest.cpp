// Recording a mix from the game panel: on the beat, whole loops, and what was heard sample for sample.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "StageFixture.h"
#include "mixer/model/RecordSystem.h"
#include "platform/audio/Mixer.h"
#include "support/TestFiles.h"

namespace Beatloom::testing {
namespace {

// Reads a whole stereo file as pairs of floats. A file that cannot be opened or has another
// channel count gives an empty list, which the callers' size checks then catch. The album is
// written only when the file carries that tag. Frames are read one at a time until the library
// returns 0 at the end.
std::vector<std::array<float, 2>> ReadFlac(const std::filesystem::path& file, std::string* album = nullptr) {
    std::vector<std::array<float, 2>> frames;
    SF_INFO info{};
    SNDFILE* sound = sf_open(file.string().c_str(), SFM_READ, &info);
    if (!sound || info.channels != 2) return frames;
    if (album && sf_get_string(sound, SF_STR_ALBUM)) *album = sf_get_string(sound, SF_STR_ALBUM);
    for (std::array<float, 2> frame; sf_readf_float(sound, frame.data(), 1) == 1;) frames.push_back(frame);
    sf_close(sound);
    return frames;
}

// Records into a scratch music folder while the fixture captures the mix, so a finished file can
// be compared with what was heard. The tests speak in sample numbers of the main mixer;
// captureStart_ converts these into positions in the capture.
class RecordTest : public StageFixture {
  protected:
    RecordTest() : StageFixture({.captureMix = true}) {
        // Points the recordings at the scratch folder, where the tests look for them; the variable
        // belongs to the whole process, so the destructor removes it again.
        setenv("XDG_MUSIC_DIR", (Scratch() / "Music").c_str(), 1);
        // The capture began with the backend; the mixer's own count of samples is older.
        captureStart_ = plat::Mixer::Main().MixedFrames() - backend().MixedFrames();
    }
    ~RecordTest() override { unsetenv("XDG_MUSIC_DIR"); }

    static RecordSystem& Recording() { return *BeatloomProj::Interface().GetSystem<RecordSystem>(); }
    // The file is finished only some frames after its last sample has been mixed. The cap of 600
    // steps makes a recording that does not end fail the test instead of hanging it.
    void StepUntilWritten() {
        for (int i = 0; i < 600 && Recording().IsRecording(); ++i) Step();
        ASSERT_FALSE(Recording().IsRecording());
    }
    // The capture's frames for output samples [from, to).
    std::vector<std::array<float, 2>> Heard(std::int64_t from, std::int64_t to) {
        // The range is in mixer samples and is shifted to the capture's own count: with a capture
        // that began at sample 1000, samples 49000 to 97000 are its frames 48000 to 96000. The
        // range must already have been mixed.
        const std::vector<std::array<float, 2>> all = MixedSound();
        return {all.begin() + (from - captureStart_), all.begin() + (to - captureStart_)};
    }
    // The slack is one and a half steps of a 16-bit sample: values rounded one step apart pass,
    // two steps apart fail. ASSERT stops at the first differing frame, which spares the log tens
    // of thousands of lines.
    static void ExpectSameSound(const std::vector<std::array<float, 2>>& recorded,
                                const std::vector<std::array<float, 2>>& heard) {
        ASSERT_EQ(recorded.size(), heard.size());
        // Both are 16-bit files of the same floats.
        for (std::size_t f = 0; f < heard.size(); ++f) {
            ASSERT_NEAR(recorded[f][0], heard[f][0], 1.5f / 32768) << "frame " << f;
            ASSERT_NEAR(recorded[f][1], heard[f][1], 1.5f / 32768) << "frame " << f;
        }
    }

    // The mixer's sample number of the capture's first frame.
    std::int64_t captureStart_ = 0;
};

TEST_F(RecordTest, StartsOnTheNextZeroAndEndsWhereALoopEnds) {
    DropOn("Kick", 1);
    // The first role starts the loop clock, so this is the zero from which the later ones are
    // counted, 48000 samples or one second apart.
    const std::int64_t clockStart = Rhythm().ZeroSample();
    StepSeconds(0.3);
    Recording().Press();
    EXPECT_TRUE(Recording().IsRecording());
    // The press comes 0.3 s into the first loop, so the recording waits for the second zero.
    EXPECT_EQ(Recording().Recorder().StartSample(), clockStart + 48000);
    EXPECT_EQ(Recording().Elapsed(), 0.0) << "nothing recorded before the zero";
    DropOn("Snare", 2);
    StepSeconds(2.0);  // into the clock's third loop, the recording's second
    EXPECT_GT(Recording().Elapsed(), 1.0);
    Recording().Press();
    // The second press comes about 2.3 s after the clock's start, inside the loop from 2 s to 3 s,
    // and that loop is played out. The recording thus spans 48000 to 144000, which makes the two
    // loops checked below.
    EXPECT_EQ(Recording().Recorder().EndSample(), clockStart + 3 * 48000) << "the loop running at the press";
    StepUntilWritten();
    EXPECT_EQ(Recording().Error(), "");

    const std::filesystem::path file = Recording().File();
    EXPECT_EQ(file.parent_path(), Scratch() / "Music" / "Doorbeat");
    // Only the theme and the colour are compared, because the rest of the name depends on the time
    // of the run.
    EXPECT_TRUE(file.filename().string().starts_with(Model().CurrentTheme()->Name + "-Light-")) << file;
    EXPECT_EQ(file.extension(), ".flac");
    std::string album;
    const auto recorded = ReadFlac(file, &album);
    EXPECT_EQ(album, Model().CurrentTheme()->Name);
    EXPECT_EQ(recorded.size(), 2u * 48000u) << "two whole loops";
    // It opens on the beat: the kick and the snare start together on its first frame.
    EXPECT_NEAR(recorded[0][0], StageContent::kKickLevel + StageContent::kSnareLevel, 1e-3f);
    ExpectSameSound(recorded, Heard(clockStart + 48000, clockStart + 3 * 48000));
}

TEST_F(RecordTest, ArmedOnASilentStageItStartsWithTheFirstRole) {
    // With no role playing there is no loop clock to wait for, so the press only arms the
    // recording, and the first role's start becomes its first sample.
    Recording().Press();
    EXPECT_TRUE(Recording().IsArmed());
    EXPECT_FALSE(Recording().IsRecording());
    StepSeconds(0.5);
    DropOn("Kick", 1);
    EXPECT_TRUE(Recording().IsRecording());
    const std::int64_t start = Rhythm().ZeroSample();
    EXPECT_EQ(Recording().Recorder().StartSample(), start);
    StepSeconds(0.2);
    // Pressed 0.2 s into the first loop, so the recording ends with that loop and holds exactly
    // 48000 frames.
    Recording().Press();
    StepUntilWritten();
    const auto recorded = ReadFlac(Recording().File());
    ASSERT_EQ(recorded.size(), 48000u);
    EXPECT_NEAR(recorded[0][0], StageContent::kKickLevel, 1e-3f);
    ExpectSameSound(recorded, Heard(start, start + 48000));
}

TEST_F(RecordTest, ASecondPressBeforeTheFirstZeroKeepsNoFile) {
    DropOn("Kick", 1);
    Recording().Press();
    ASSERT_TRUE(Recording().IsRecording());
    Step();
    // Only one step has passed and the zero is most of a second away, so the recording ends before
    // its first sample and there is nothing to keep.
    Recording().Press();
    StepUntilWritten();
    EXPECT_FALSE(std::filesystem::exists(Recording().File()));
    // An empty folder shows that no partly written file stays behind either.
    EXPECT_TRUE(std::filesystem::is_empty(Scratch() / "Music" / "Doorbeat"));
}

TEST_F(RecordTest, AThemeChangeEndsTheRecordingAtOnce) {
    DropOn("Kick", 1);
    Recording().Press();
    StepSeconds(1.2);  // past the zero: recording
    ASSERT_TRUE(Recording().IsRecording());
    const std::int64_t started = Recording().Recorder().StartSample();
    Model().SetCurrentTheme(Theme("Beta"));
    // Read directly after the change with no step between, so this is the sample at which the
    // recording has to stop. Unlike a press, a theme change does not wait for the loop to end, so
    // the length need not be a whole number of loops.
    const std::int64_t stopped = plat::Mixer::Main().NextSample();
    StepUntilWritten();
    EXPECT_EQ(std::int64_t(ReadFlac(Recording().File()).size()), stopped - started);
}

// The theme's name comes from the theme table: whatever it holds, the recording lands in the folder
// the list of mixes reads, beside the ones before it.
TEST(RecordFileTest, AThemeNameNeverTakesTheRecordingOutOfTheMusicFolder) {
    const plat::testing::ScratchDir dir;
    const std::filesystem::path folder = dir / "Music" / "Doorbeat";
    std::filesystem::create_directories(folder);
    const struct {
        const char* theme;
        const char* color;
        const char* file;
    } cases[] = {
        {"Ocean", "Light", "Ocean-Light-2026-01-02-1030.flac"},
        {"../../escape", "Light", "_._escape-Light-2026-01-02-1030.flac"},
        {"a/b", "Dark", "a_b-Dark-2026-01-02-1030.flac"},
        {"Ocean", "../Light", "Ocean-._Light-2026-01-02-1030.flac"},
        {"", "", "--2026-01-02-1030.flac"},
    };
    // The results show the rule: a slash becomes an underscore, two dots in a row shrink to one,
    // and a dot at the very start is dropped. So ../../escape turns into _._escape, while
    // ../Light, which follows a dash, keeps one dot. Empty names leave just the dashes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theme);
        const std::filesystem::path file =
            RecordSystem::FreeMixFile(folder, c.theme, c.color, "2026-01-02-1030");
        EXPECT_EQ(file.parent_path(), folder);
        EXPECT_EQ(file.filename(), c.file);
    }
    // An empty file is enough, since only the name has to be taken. The next recording of the same
    // minute then gets the suffix -2 and does not overwrite the first.
    plat::testing::PutFile(folder, "Ocean-Light-2026-01-02-1030.flac", "");
    EXPECT_EQ(RecordSystem::FreeMixFile(folder, "Ocean", "Light", "2026-01-02-1030").filename(),
              "Ocean-Light-2026-01-02-1030-2.flac");
}

}  // namespace
}  // namespace Beatloom::testing
