/*
 * Checks that Campaign::changeBGM sends the named track to the BGM service and keeps the name in
 * the campaign's flags. A recording player stands in as the service, so the tests read the
 * requested entry instead of hearing it.
 */
#include "support/CampaignFixture.h"
#include "util/text/Cp932.h"

#include "data/DataTestSupport.h"
#include "sound/BGM.h"
#include "support/HaltCatcher.h"
#include "support/RecordingBGM.h"
#include "support/SampleData.h"
#include "util/service/Services.h"

#include <gtest/gtest.h>

namespace {

class CampaignMusicTest : public QmTest::CampaignFixture {
protected:
  void SetUp() override {
    CampaignFixture::SetUp();
    QmTest::copySampleLists({"bgm/bgm.txt"});
    services.adopt<BGM>(new QmTest::RecordingBGM());
  }
  void TearDown() override {
    // The test without a player has already destroyed the service, so this also runs when there is
    // none.
    services.destroy<BGM>();
    CampaignFixture::TearDown();
  }
  // The cast holds only because SetUp registers a RecordingBGM; another BGM there would make it
  // undefined.
  QmTest::RecordingBGM& player() { return static_cast<QmTest::RecordingBGM&>(Services::require<BGM>()); }
};

TEST_F(CampaignMusicTest, ChangeBGMPlaysTheTrackAndRemembersItsName) {
  Campaign campaign;
  campaign.setNewGameDefaults();
  campaign.changeBGM("湿原"_sj);
  EXPECT_EQ(player().requested(), Services::require<BGM>().findEntry("湿原"_sj));
  EXPECT_EQ(campaign.flags().findString("BGM"), "湿原"_sj);

  // A name the table lacks fades the music out; the name is still kept.
  QmTest::DebugLines lines;
  campaign.changeBGM("無い曲"_sj);
  EXPECT_EQ(player().requested(), nullptr);
  EXPECT_EQ(campaign.flags().findString("BGM"), "無い曲"_sj);
  EXPECT_TRUE(lines.contains("no track \"無い曲\""_sj));
}

TEST_F(CampaignMusicTest, ChangeBGMWithoutAPlayerHalts) {
  services.destroy<BGM>();
  Campaign campaign;
  campaign.setNewGameDefaults();
  EXPECT_NE(QmTest::haltMessageOf([&] { campaign.changeBGM("湿原"_sj); }), "");
}

} // namespace
