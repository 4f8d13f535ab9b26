#include "engine/existing_file_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/bmp_writer.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

using D = GateDecision;
using P = OverwritePolicy;
using A = OverwriteAnswer;

// An output of one run: its files' names (a layer set has three, the film's SER file one), which of them
// stand already, the host's answers, and what the gate decides for each file and asks.
struct GateCase {
  const char* Name;
  P Policy;
  std::vector<std::string> Files;
  std::vector<std::string> Existing;
  std::vector<A> Answers;
  std::vector<D> Decisions;  // one per file: the first decided, the others following it
  int Questions;             // how many the host was asked, always about the first file
  D NameTaken;               // a WriteNew commit that found a file under its name
};

const std::vector<std::string> kPic{"i1.pic"};
const std::vector<std::string> kLayers{"i_r1.fit", "i_g1.fit", "i_b1.fit"};
const std::vector<std::string> kSer{"i.ser"};

TEST(ExistingFileGateTest, DecidesForEveryPolicyAndOutput) {
  const GateCase cases[] = {
      // The window and `ask`: the first file alone is asked about, the others follow its answer.
      {"ask, nothing there", P::Ask, kLayers, {}, {}, {D::Replace, D::Replace, D::Replace}, 0, D::Stop},
      {"ask, Yes", P::Ask, kPic, {"i1.pic"}, {A::Yes}, {D::Replace}, 1, D::Stop},
      {"ask, No", P::Ask, kSer, {"i.ser"}, {A::No}, {D::Stop}, 1, D::Stop},
      {"ask, All", P::Ask, kLayers, {"i_r1.fit"}, {A::All}, {D::Replace, D::Replace, D::Replace}, 1, D::Stop},
      {"ask, a host's Skip", P::Ask, kPic, {"i1.pic"}, {A::Skip}, {D::SkipFrame}, 1, D::Stop},
      {"ask, only a follower there", P::Ask, kLayers, {"i_g1.fit"}, {}, {D::Replace, D::Replace, D::Replace}, 0,
       D::Stop},
      // `all`: nothing asked, everything replaced.
      {"all", P::All, kLayers, {"i_r1.fit", "i_b1.fit"}, {}, {D::Replace, D::Replace, D::Replace}, 0, D::Stop},
      {"all, SER", P::All, kSer, {"i.ser"}, {}, {D::Replace}, 0, D::Stop},
      // `never`: a commit that cannot replace, and a stop at the first file that stands.
      {"never, nothing there", P::Never, kLayers, {}, {}, {D::WriteNew, D::WriteNew, D::WriteNew}, 0, D::Stop},
      {"never, PIC there", P::Never, kPic, {"i1.pic"}, {}, {D::Stop}, 0, D::Stop},
      {"never, SER there", P::Never, kSer, {"i.ser"}, {}, {D::Stop}, 0, D::Stop},
      {"never, a follower there", P::Never, kLayers, {"i_b1.fit"}, {}, {D::WriteNew, D::WriteNew, D::WriteNew}, 0,
       D::Stop},
      // `skip`: each file judged alone, kept when it stands.
      {"skip, nothing there", P::Skip, kPic, {}, {}, {D::WriteNew}, 0, D::SkipFile},
      {"skip, layers partly there", P::Skip, kLayers, {"i_g1.fit"}, {}, {D::WriteNew, D::SkipFile, D::WriteNew}, 0,
       D::SkipFile},
      {"skip, red there", P::Skip, kLayers, {"i_r1.fit"}, {}, {D::SkipFile, D::WriteNew, D::WriteNew}, 0,
       D::SkipFile},
      {"skip, SER there", P::Skip, kSer, {"i.ser"}, {}, {D::SkipFile}, 0, D::SkipFile},
  };
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.Name);
    testing::TempDir out;
    for (const std::string& name : c.Existing) testing::WriteFileBytes(out / name, {1});
    testing::RecordingHost host;
    host.Answers.assign(c.Answers.begin(), c.Answers.end());
    ExistingFileGate gate(c.Policy, host);
    std::vector<D> decisions;
    for (const std::string& name : c.Files) {
      const std::string path = out / name;
      decisions.push_back(decisions.empty() ? gate.Decide(path) : gate.DecideFollower(path, decisions.front()));
    }
    EXPECT_EQ(decisions, c.Decisions);
    EXPECT_EQ(host.Questions, std::vector<std::string>(c.Questions, out / c.Files.front()));
    EXPECT_EQ(gate.OnNameTaken(), c.NameTaken);
  }
}

TEST(ExistingFileGateTest, AfterAllNothingIsAskedForTheRestOfTheRun) {
  testing::TempDir out;
  for (const char* name : {"i1.pic", "i1.fit", "i.ser"}) testing::WriteFileBytes(out / name, {1});
  testing::RecordingHost host;
  host.Answers = {A::All};
  ExistingFileGate gate(P::Ask, host);
  EXPECT_EQ(gate.Decide(out / "i.ser"), D::Replace);  // the film-wide file, asked before the first frame
  EXPECT_EQ(gate.Decide(out / "i1.pic"), D::Replace);
  EXPECT_EQ(gate.Decide(out / "i1.fit"), D::Replace);
  EXPECT_EQ(host.Questions, std::vector<std::string>{out / "i.ser"});
  EXPECT_TRUE(gate.OverwriteAll());
}

// A dry run writes nothing: it asks nothing and refuses nothing, whatever the policy.
TEST(ExistingFileGateTest, AListingRunAsksAndRefusesNothing) {
  testing::TempDir out;
  testing::WriteFileBytes(out / "i1.pic", {1});
  for (const P policy : {P::Ask, P::All, P::Never, P::Skip}) {
    testing::RecordingHost host;
    ExistingFileGate gate(policy, host, true);
    EXPECT_EQ(gate.Decide(out / "i1.pic"), D::Replace);
    EXPECT_TRUE(host.Questions.empty());
  }
}

TEST(ExistingFileGateTest, OnlyANewFileIsCommittedWithoutReplacing) {
  EXPECT_EQ(ExistingFileGate::CommitOf(D::WriteNew), CommitMode::NoReplace);
  EXPECT_EQ(ExistingFileGate::CommitOf(D::Replace), CommitMode::Replace);
}

}  // namespace
}  // namespace vantelor
