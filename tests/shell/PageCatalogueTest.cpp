/*
 * Checks navigation over the page catalogue. Pages are found by item name, and NextPageEntry and
 * PreviousPageEntry step over entries hidden in the given program mode, cross from one menu to the
 * next and return -1 past the last visible page. The Next and Previous enabled checks and
 * InitialEntry for each menu follow the same visibility. PageTitle maps a page number to its title
 * and gives an empty string for a number no page carries.
 */
#include <gtest/gtest.h>

#include "config/ProgramMode.h"
#include "shell/PageCatalogue.h"

namespace {

// Turns an item name into its index in kPageEntries, the form the navigation functions take.
int Entry(const char* item) { return FindPageEntry(item); }

TEST(PageCatalogueNavigation, NextCrossesMenusAndStopsAtTheEnd) {
  struct Case {
    int mode;
    const char* from;
    const char* next;  // null: none
  };
  const Case cases[] = {
      {KAVRO, "ItemPhysicalRoadLayout", "ItemODNames"},
      {KAVRO, "ItemODNames", "ItemKAVROSurfaceDetails"},  // teleport page is never shown
      {KAVRO, "ItemDetectors", "ItemComposition"},
      {KAVRO, "ItemVehicleDriverProperties", "ItemSettings"},
      {KAVRO, "ItemRun", "ItemBatch"},
      {KAVRO, "ItemBatch", nullptr},
      {DOVEL, "ItemODNames", "ItemEditLaneChangeAreas"},
      {DOVEL, "ItemDOVELSurfaceDetails", "ItemComposition"},
      {DOVEL, "ItemICCParameters", "ItemSettingsDOVEL"},
      {DOVEL, "ItemRun", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + (c.mode == DOVEL ? " DOVEL" : " KAVRO"));
    // A null next means the end, where NextPageEntry returns -1; in every other case stepping back
    // from next has to return from, so the two directions agree.
    EXPECT_EQ(NextPageEntry(Entry(c.from), c.mode), c.next ? Entry(c.next) : -1);
    if (c.next) {
      EXPECT_EQ(PreviousPageEntry(Entry(c.next), c.mode), Entry(c.from));
    }
  }
}

TEST(PageCatalogueNavigation, ButtonsEnabledAtTheEnds) {
  EXPECT_FALSE(PreviousEnabled(Entry("ItemPhysicalRoadLayout"), KAVRO));
  EXPECT_TRUE(NextEnabled(Entry("ItemPhysicalRoadLayout"), KAVRO));
  EXPECT_TRUE(NextEnabled(Entry("ItemVehicleDriverProperties"), KAVRO));
  EXPECT_TRUE(PreviousEnabled(Entry("ItemComposition"), KAVRO));
  EXPECT_FALSE(NextEnabled(Entry("ItemBatch"), KAVRO));
  EXPECT_TRUE(NextEnabled(Entry("ItemRun"), KAVRO));
  // In DOVEL mode nothing follows ItemRun, while in KAVRO mode ItemBatch does.
  EXPECT_FALSE(NextEnabled(Entry("ItemRun"), DOVEL));
  EXPECT_TRUE(PreviousEnabled(Entry("ItemSettings"), KAVRO));
}

TEST(PageCatalogueEntries, InitialTicksAndModes) {
  EXPECT_EQ(InitialEntry(PageMenu::Simulate, KAVRO), Entry("ItemSettings"));
  EXPECT_EQ(InitialEntry(PageMenu::Simulate, DOVEL), Entry("ItemSettingsDOVEL"));
  for (PageMenu menu : {PageMenu::RoadDesign, PageMenu::Traffic, PageMenu::Simulate})
    for (int mode : {KAVRO, DOVEL}) {
      // Each menu's initial page in each mode has to be visible in that mode and belong to that
      // menu.
      int entry = InitialEntry(menu, mode);
      EXPECT_TRUE(EntryVisible(entry, mode));
      EXPECT_EQ(kPageEntries[entry].Menu, menu);
    }
  // The teleport page is hidden in both modes, which is why navigation passes over it.
  EXPECT_FALSE(EntryVisible(Entry("ItemLinkTeleports"), KAVRO));
  EXPECT_FALSE(EntryVisible(Entry("ItemLinkTeleports"), DOVEL));
  EXPECT_EQ(PageTitle(17), "") << "no page carries number 17";
  EXPECT_EQ(PageTitle(15), "Traffic: Vehicle - Driver frequencies");
  // A page's title names its menu; both surface detail pages carry the same title.
  EXPECT_EQ(PageTitle(4), "Road design: Surface details");
  EXPECT_EQ(PageTitle(10), PageTitle(4));
  EXPECT_EQ(PageTitle(2), "Roaddesign: Origin and destination names");
  EXPECT_EQ(PageTitle(12), "Traffic: Flow per origin");
}

}  // namespace
