/*
 * Ties a road view's image, section header and lane labels to selection, context menus and editing
 * commands on the host's configuration. Image presses, drags and releases go first to the page's
 * gestures; those they do not take build a lane-by-section selection rectangle. RedrawRoad turns
 * the current page and selection into draw flags and enables the lane type entries. Road changes
 * go through RoadEdit, which tries the edit on a copy, then records the undo point, applies it and
 * calls Changed, which notifies the host and redraws. Header clicks store the item and press
 * position that the section popup commands read later. The Edit menu entries exchange road pieces
 * as clipboard text.
 */
#include "shell/ui/RoadEditing.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <algorithm>

#include "config/KDConfig.h"
#include "config/ProgramError.h"
#include "config/ProgramMode.h"
#include "roadview/RoadDrawFlags.h"
#include "roadview/ui/RoadPageGestures.h"
#include "roadview/ui/RoadView.h"
#include "shell/PageCatalogue.h"
#include "shell/ui/FormValue.h"
#include "shell/ui/QtText.h"

namespace {

// Longest clipboard text read.
constexpr int kMaxClipboardText = 9999;

// Object name and graph kind for each detector graph entry, in the same order as kGraphCaptions;
// eight of each, matching the loop in CreatePopupMenus.
const char* const kGraphKinds[][2] = {{"Itemqk", "qk"}, {"Itemuq", "uq"}, {"Itemuk", "uk"},
                                      {"Itemqt", "qt"}, {"Itemkt", "kt"}, {"Itemut", "ut"},
                                      {"Itemtt", "Tt"}, {"Itemvt", "vt"}};
const char* const kGraphCaptions[] = {
    "q-k", "u-q", "u-k", "q(t)", "k(t)", "u(t)", "travel time(t)", "travel speed(t)"};

std::string ReadClipboardText() {
  // Text past the limit is cut off before trimming, and leading and trailing whitespace is
  // removed.
  const QString text = QGuiApplication::clipboard()->text().left(kMaxClipboardText);
  // A piece that travelled through a mail or a text file may have gained a line break.
  return ToText(text.trimmed());
}

void WriteClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(FromText(text));
}

}  // namespace

// The popup menus exist before any handler that shows or fills them is connected, and the Edit
// entries are made last because CreateEditEntries reads host state at once.
RoadEditing::RoadEditing(RoadEditingHost host) : QObject(host.parent), host_(std::move(host)) {
  CreatePopupMenus();
  TRoadImage* image = host_.view->ImageRoad();
  connect(image, &TRoadImage::MouseDown, this, &RoadEditing::ImageRoadMouseDown);
  connect(image, &TRoadImage::MouseMove, this, &RoadEditing::ImageRoadMouseMove);
  connect(image, &TRoadImage::MouseUp, this, &RoadEditing::ImageRoadMouseUp);
  TSectionHeader* header = host_.view->HeaderControl();
  // Keeps the screen point where the header popup and value dialogs open, and the road position
  // under the press, which a later split uses.
  connect(header, &TSectionHeader::MouseDown, this, [this](int x, int, QPoint screen) {
    lastScreenPoint_ = screen;
    headerClickPosition_ = PixelToPosition(host_.view->Viewport(), x);
  });
  connect(header, &TSectionHeader::MouseMove, this,
          [this](QPoint screen) { lastScreenPoint_ = screen; });
  // Ending a header drag lets the next resize drag record its own undo point.
  connect(header, &TSectionHeader::MouseUp, this, [this] { resizeUndoRecorded_ = false; });
  connect(header, &TSectionHeader::SectionTrack, this, &RoadEditing::HeaderControlSectionTrack);
  connect(header, &TSectionHeader::SectionResize, this, &RoadEditing::HeaderControlSectionResize);
  connect(header, &TSectionHeader::SectionClick, this, &RoadEditing::HeaderControlSectionClick);
  connect(host_.view, &TRoadView::LaneLabelPressed, this, &RoadEditing::LaneLabelMouseDown);
  // A right click then emits customContextMenuRequested in widget coordinates, mapped to the
  // screen for the popup.
  image->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(image, &QWidget::customContextMenuRequested, this,
          [this, image](const QPoint& at) { RoadContextMenu(image->mapToGlobal(at)); });
  CreateEditEntries();
}

void RoadEditing::CreatePopupMenus() {
  popupEditRoad_ = new QMenu(host_.parent);
  popupEditRoad_->setObjectName("PopupMenuEditRoad");
  // One action per lane type command, stored by command index so ShowProgramMode and RedrawRoad
  // can reach them.
  for (int i = 0; i < kLaneTypeCommands; ++i) {
    const auto command = static_cast<LaneTypeCommand>(i);
    const LaneTypeCommandInfo& info = LaneTypeCommandOf(command);
    QAction* item = popupEditRoad_->addAction(info.caption);
    item->setObjectName(info.item);
    connect(item, &QAction::triggered, this, [this, command] { SetLaneTypeClick(command); });
    laneTypeItems_[i] = item;
  }

  popupHeader_ = new QMenu(host_.parent);
  popupHeader_->setObjectName("PopupMenuHeaderControl");
  auto addHeader = [this](const char* name, const char* caption, void (RoadEditing::*handler)()) {
    QAction* item = popupHeader_->addAction(caption);
    item->setObjectName(name);
    connect(item, &QAction::triggered, this, handler);
    return item;
  };
  itemDeleteSection_ =
      addHeader("ItemDeleteSection", "&Delete section", &RoadEditing::ItemDeleteSectionClick);
  itemSplitSection_ =
      addHeader("ItemSplitSection", "&Split section", &RoadEditing::ItemSplitSectionClick);
  // The length entry is not stored, as HeaderControlSectionClick never changes its enabled state.
  addHeader("ItemEditSectionLength", "Edit section &length",
            &RoadEditing::ItemEditSectionLengthClick);
  itemSetEndOfSection_ = addHeader("ItemSetEndOfSection", "Set &end of section position",
                                   &RoadEditing::ItemSetEndOfSectionClick);
  itemSetBeginOfSection_ = addHeader("ItemSetBeginOfSection", "Set &begin of section position",
                                     &RoadEditing::ItemSetBeginOfSectionClick);

  popupDetectorGraph_ = new QMenu(host_.parent);
  popupDetectorGraph_->setObjectName("PopupMenuDetectorGraph");
  // A disabled entry used as a title; its text is set to the detector's number when the menu
  // opens.
  itemDetectorTitle_ = popupDetectorGraph_->addAction("Detector");
  itemDetectorTitle_->setObjectName("ItemDetectorTitle");
  itemDetectorTitle_->setEnabled(false);
  popupDetectorGraph_->addSeparator();
  for (int i = 0; i < 8; ++i) {
    QAction* item = popupDetectorGraph_->addAction(kGraphCaptions[i]);
    item->setObjectName(kGraphKinds[i][0]);
    item->setToolTip(kGraphKinds[i][1]);
    // The kind is copied into the lambda, while menuDetector_ is read only when the entry fires,
    // so it names the detector of the last press.
    const std::string kind = kGraphKinds[i][1];
    connect(item, &QAction::triggered, this,
            [this, kind] { host_.detectorGraph(menuDetector_, kind); });
  }
}

// Road pieces in the Edit menu.
void RoadEditing::CreateEditEntries() {
  QMenu* menu = host_.editMenu;
  menu->addSeparator();
  // An empty key sequence adds the entry without a shortcut.
  auto addEdit = [this, menu](const char* name, const char* caption, QKeySequence shortcut,
                              void (RoadEditing::*handler)()) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    if (!shortcut.isEmpty()) item->setShortcut(shortcut);
    connect(item, &QAction::triggered, this, handler);
    return item;
  };
  itemCut_ = addEdit("ItemCut", "Cu&t", QKeySequence("Ctrl+X"), &RoadEditing::ItemCutClick);
  itemCopy_ = addEdit("ItemCopy", "&Copy", QKeySequence("Ctrl+C"), &RoadEditing::ItemCopyClick);
  itemPaste_ = addEdit("ItemPaste", "&Paste", QKeySequence("Ctrl+V"), &RoadEditing::ItemPasteClick);
  itemPasteBefore_ = addEdit("ItemPasteBefore", "Paste &Before", QKeySequence(),
                             &RoadEditing::ItemPasteBeforeClick);
  itemPasteAfter_ =
      addEdit("ItemPasteAfter", "Paste &After", QKeySequence(), &RoadEditing::ItemPasteAfterClick);
  // Refreshes the enabled states each time the menu opens, since the clipboard may have changed
  // outside the program.
  connect(menu, &QMenu::aboutToShow, this, &RoadEditing::ItemEditClick);
  ItemEditClick();
}

void RoadEditing::ShowProgramMode(int mode) {
  // Hides the lane type commands that do not belong to the program mode, by command index.
  for (int i = 0; i < kLaneTypeCommands; ++i)
    laneTypeItems_[i]->setVisible(LaneTypeItemVisible(static_cast<LaneTypeCommand>(i), mode));
}

void RoadEditing::Changed() {
  host_.changed();
  RedrawRoad();
}

// ---- Drawing -------------------------------------------------------------------------------

void RoadEditing::RedrawRoad() {
  // The flags start from the selection bits of currentSelection_, then page additions follow; the
  // speed limit page replaces the selection bits with a speed limit drawing.
  const int page = host_.currentPage();
  std::uint32_t flags = currentSelection_ & RDF_SELECTION_MASK;
  if (page == kLaneChangeBehaviorPage) flags |= RDF_SHOW_ALL_LANE_CHANGE | RDF_SHOW_AREAS;
  if (page == kLaneChangeAreasPage) flags |= RDF_SHOW_AREAS;
  if (page == kSpeedLimitPage)
    flags = (flags & ~RDF_SELECTION_MASK) | MakeRoadDrawFlags(RoadDrawKind::SpeedLimit, 1);
  // The host's page hook runs after the page additions but before light states and tapers are
  // added, so it cannot remove those two.
  flags = host_.pageDrawFlags(page, flags);
  if (page == kRunPage || page == kSettingsPage) flags |= RDF_LIGHT_STATES;
  if (host_.drawTapers()) flags |= RDF_DRAW_TAPERS;
  host_.view->SetDrawFlags(flags);
  // The selection rectangle shows on the pages that edit the selected cells.
  const bool selectionPage = page == kPhysicalRoadLayoutPage || page == kSurfaceDetailsPage ||
                             page == kSpeedLimitPage || page == kDovelSurfaceDetailsPage ||
                             (page == kLaneChangeBehaviorPage && selectingArea_);
  // An empty refusal string means the command is allowed; the same array enables the menu entries
  // below.
  const std::array<std::string, kLaneTypeCommands> refusals =
      LaneTypeRefusals(host_.config(), selection_);
  host_.view->SetSelection(selection_.Drawn(), selectionPage);
  host_.view->RedrawRoad();
  if (page == kPhysicalRoadLayoutPage) {
    host_.laneTypesAvailable(refusals);
    for (int i = 0; i < kLaneTypeCommands; ++i) laneTypeItems_[i]->setEnabled(refusals[i].empty());
  }
  // The shortcuts of the road piece commands follow the page and the selection.
  if (!selectingArea_) ItemEditClick();
}

void RoadEditing::SetSelection(const RoadEditSelection& selection) {
  // Compared before the assignment, so an unchanged selection causes no redraw.
  const bool changed = !(selection == selection_);
  selection_ = selection;
  if (changed) RedrawRoad();
}

// ---- Road image gestures -------------------------------------------------------------------

void RoadEditing::ImageRoadMouseDown(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers,
                                     QPoint screen) {
  // The page's gestures get the press first. A press on a detector label on the settings or run
  // page opens the graph menu. A left press anywhere else starts a one-cell selection.
  lastScreenPoint_ = screen;
  const RoadEditSelection before = selection_;
  const int page = host_.currentPage();
  RoadPageGestures* gestures = host_.gestures();
  if (gestures && gestures->RoadMouseDown(x, y, button, screen)) return;
  const KDConfig& config = host_.config();
  const int detector = DetectorLabelAt(host_.view->DisplayAreas(), config.MaxLane(), x, y);
  if (detector >= 0 && (page == kSettingsPage || page == kRunPage)) {
    menuDetector_ = detector;
    // Detector indices count from zero, so the title shows the index plus one.
    itemDetectorTitle_->setText(QString("Detector %1").arg(detector + 1));
    // Travel times need a downstream detector.
    const bool last = detector == config.DetectorCount() - 1;
    // Enabled states are set again at each opening because the previous detector may have been the
    // last one.
    for (QAction* item : popupDetectorGraph_->actions())
      if (item->objectName() == "Itemtt" || item->objectName() == "Itemvt") item->setEnabled(!last);
    popupDetectorGraph_->popup(screen);
    return;
  }
  // Other buttons do nothing here; the road context menu comes from customContextMenuRequested.
  if (button != Qt::LeftButton) return;
  selectingArea_ = true;
  const int section = PixelToSection(config, host_.view->Viewport(), x);
  const int lane = LaneAtY(y, config.MaxLane());
  selection_ = {lane, lane, section, section};
  // The press cell is kept apart from the selection so selectionDragged can report where the drag
  // began.
  pressSection_ = section;
  pressLane_ = lane;
  host_.debug(SelectionDebugLine(selection_));
  if (!(selection_ == before)) RedrawRoad();
}

void RoadEditing::ImageRoadMouseMove(int x, int y, Qt::MouseButtons buttons, QPoint screen) {
  lastScreenPoint_ = screen;
  const RoadViewport view = host_.view->Viewport();
  RoadPageGestures* gestures = host_.gestures();
  // A left-button drag goes to the gestures first; other held buttons skip them.
  if ((buttons & Qt::LeftButton) && gestures && gestures->RoadMouseDrag(x)) return;
  const KDConfig& config = host_.config();
  // With a button held only an area drag started on the image moves the selection, and the hover
  // status is not updated.
  if (buttons & (Qt::LeftButton | Qt::RightButton)) {
    if (selectingArea_) {
      selection_.laneTo = LaneAtY(y, config.MaxLane());
      selection_.sectionTo = PixelToSection(config, view, x);
      RedrawRoad();
    }
    return;
  }
  std::string status = std::to_string(PixelToPosition(view, x)) + "m";
  const int lane = LaneAtY(y, config.MaxLane());
  if (lane >= 0) status += ", lane " + std::to_string(lane + 1);
  const int section = PixelToSection(config, view, x);
  // In DOVEL mode sections are numbered from the other end: with 3 boundaries, section 0 shows as
  // 4 and section 3 as 1; otherwise section 0 shows as 1.
  if (section >= 0)
    status +=
        ", section " +
        std::to_string(host_.mode() == DOVEL ? config.Boundaries() - section + 1 : section + 1);
  // The names of an origin or destination glyph under the point, from the last drawing.
  const int origin = OriginGlyphAt(host_.view->DisplayAreas(), x, y);
  if (origin >= 0) status += ", source " + config.SourceName(origin);
  const int destination = DestinationGlyphAt(host_.view->DisplayAreas(), x, y);
  if (destination >= 0) status += ", destination " + config.SinkName(destination);
  host_.status(status);
}

void RoadEditing::ImageRoadMouseUp(int x, int y, Qt::MouseButton, QPoint screen) {
  lastScreenPoint_ = screen;
  if (RoadPageGestures* gestures = host_.gestures(); gestures && gestures->RoadMouseUp(x)) return;
  // A release without a matching area press is ignored.
  if (!selectingArea_) return;
  selection_.laneTo = LaneAtY(y, host_.config().MaxLane());
  selection_.sectionTo = PixelToSection(host_.config(), host_.view->Viewport(), x);
  OrderSelection(selection_);
  // Cleared before RedrawRoad, which refreshes the Edit entries only when no area is being
  // selected.
  selectingArea_ = false;
  RedrawRoad();
  host_.debug(SelectionDebugLine(selection_));
  if (host_.selectionDragged) host_.selectionDragged(pressSection_, pressLane_);
}

void RoadEditing::LaneLabelMouseDown(int lane) {
  // Selects the lane with both section bounds at -1.
  RoadEditSelection selection{lane, lane, -1, -1};
  host_.debug(SelectionDebugLine(selection));
  SetSelection(selection);
}

void RoadEditing::RoadContextMenu(QPoint screen) {
  lastScreenPoint_ = screen;
  if (RoadPageGestures* gestures = host_.gestures(); gestures && gestures->RoadContextMenu(screen))
    return;
  // Only the physical road layout page has the road editing popup.
  if (host_.currentPage() != kPhysicalRoadLayoutPage) return;
  RedrawRoad();  // the entries follow the selection
  popupEditRoad_->popup(screen);
}

// ---- Lane types ----------------------------------------------------------------------------

void RoadEditing::SetLaneTypeClick(LaneTypeCommand command) {
  // Availability is checked again at click time, so an unavailable command does nothing.
  const std::array<bool, kLaneTypeCommands> available =
      LaneTypeAvailability(host_.config(), selection_);
  if (!available[static_cast<int>(command)]) return;
  const int value = LaneTypeCommandOf(command).value;
  RoadEdit(host_.text("LabelSetLaneSurfaceType"), [value](KDConfig& config, RoadEditSelection& s) {
    return SetSelectionLaneType(config, s, value);
  });
}

// Returns true only when the edit was applied. The edit runs twice, once on a copy and once on the
// configuration, so it must give the same outcome both times.
bool RoadEditing::RoadEdit(const std::string& undoLabel,
                           const std::function<std::string(KDConfig&, RoadEditSelection&)>& edit) {
  // Tried on a copy first: an edit the road cannot take changes nothing, records no undo
  // point and says why.
  const std::string refusal = RefusalOnCopy(host_.config(), selection_, edit);
  if (!refusal.empty()) {
    UserMessage(ReportKind::Warning, "Warning", refusal);
    return false;
  }
  // The undo point is taken before the configuration changes so that undoing restores the state
  // before the edit.
  host_.recordUndo(undoLabel);
  // The second result is not checked because the copy already accepted the same edit.
  edit(host_.config(), selection_);
  Changed();
  return true;
}

// ---- Section header ------------------------------------------------------------------------

void RoadEditing::HeaderControlSectionTrack(int item, int width) {
  const KDConfig& config = host_.config();
  // Header items run opposite to sections: with 4 boundaries item 0 is section 4 and item 4 is
  // section 0; items past Boundaries() give a negative section and are ignored.
  const int s = config.Boundaries() - item;
  if (s < 0) return;
  // The dragged edge is the item's left pixel plus its new width, turned into a road position.
  const int p =
      PixelToPosition(host_.view->Viewport(), host_.view->HeaderControl()->ItemLeft(item) + width);
  host_.status(Format("Position %dm (previous sectionlength %dm, next sectionlength %dm)", p,
                      p - config.SectionPos(s, WHENCE_BEGIN),
                      config.SectionPos(s - 1, WHENCE_END) - p));
}

void RoadEditing::HeaderControlSectionResize(int item, int width) {
  KDConfig& config = host_.config();
  const int s = config.Boundaries() - item;
  if (s < 0) return;
  const int x = host_.view->HeaderControl()->ItemLeft(item) + width;
  // ResizePosition adjusts the raw position; a result equal to the current end records nothing.
  const int p = ResizePosition(config, s, PixelToPosition(host_.view->Viewport(), x));
  if (p == config.SectionPos(s, WHENCE_END)) return;
  // One undo point for the whole drag.
  if (!resizeUndoRecorded_) {
    host_.recordUndo(host_.text("LabelSectionResize"));
    resizeUndoRecorded_ = true;
  }
  host_.config().SetSectionPos(s, p, WHENCE_END);
  Changed();
}

void RoadEditing::HeaderControlSectionClick(int item) {
  clickedHeaderItem_ = item;
  const KDConfig& config = host_.config();
  const int s = config.Boundaries() - item;
  if (s < 0) return;
  // Delete needs at least one boundary and split needs a section longer than 1 m. The last item
  // has no end to set and item 0 has no begin to set.
  itemDeleteSection_->setEnabled(config.Boundaries() > 0);
  itemSplitSection_->setEnabled(config.SectionLength(s) > 1);
  itemSetEndOfSection_->setEnabled(item != config.Boundaries());
  itemSetBeginOfSection_->setEnabled(item != 0);
  // Opens where the header press happened, as stored by the header's mouse handlers.
  popupHeader_->popup(lastScreenPoint_);
}

void RoadEditing::ItemSplitSectionClick() {
  const KDConfig& config = host_.config();
  const int k = clickedHeaderItem_;
  const int s = config.Boundaries() - k;
  if (s < 0 || config.SectionLength(s) <= 1) return;
  // In DOVEL mode a split that would make more than 18 boundaries is refused before any undo
  // point.
  if (host_.mode() == DOVEL && config.Boundaries() + 1 > 18) {
    UserMessage(ReportKind::Warning, "Warning", "Cannot insert another boundary");
    return;
  }
  // Copied so the lambda gives the same split on both runs inside RoadEdit.
  const int clicked = headerClickPosition_;
  RoadEdit(host_.text("LabelInsertSectionBoundary"),
           [k, clicked](KDConfig& c, RoadEditSelection& selection) {
             std::string why = SplitSection(c, k, clicked);
             // The selection shifts only when the split succeeded, keeping it on the same cells.
             if (why.empty()) ShiftSelectionForHeader(selection, c.Boundaries(), k, +1);
             return why;
           });
}

void RoadEditing::ItemDeleteSectionClick() {
  const KDConfig& config = host_.config();
  const int k = clickedHeaderItem_;
  const int s = config.Boundaries() - k;
  if (s < 0 || config.Boundaries() <= 0) return;
  RoadEdit(host_.text("LabelDeleteSectionBoundary"),
           [k](KDConfig& c, RoadEditSelection& selection) {
             std::string why = DeleteSection(c, k);
             if (why.empty()) ShiftSelectionForHeader(selection, c.Boundaries(), k, -1);
             return why;
           });
}

void RoadEditing::AskSectionValue(const std::string& caption, const std::string& prompt,
                                  int current, int minimum, int maximum,
                                  const std::string& undoLabel,
                                  const std::function<void(KDConfig&, int)>& store) {
  int value = 0;
  // A cancelled dialog changes nothing and records no undo point.
  if (!AskValue(host_.parent, lastScreenPoint_.x(), lastScreenPoint_.y(), current, minimum, maximum,
                prompt, caption, value))
    return;
  // The dialog only accepts allowed values; the configuration may not have changed meanwhile.
  if (value < minimum || value > maximum) return;
  host_.recordUndo(undoLabel);
  store(host_.config(), value);
  Changed();
}

void RoadEditing::ItemSetBeginOfSectionClick() {
  const KDConfig& config = host_.config();
  const int s = config.Boundaries() - clickedHeaderItem_;
  // The new begin must lie strictly between the next section's begin and this section's end: with
  // 100 and 500 the range is 101 to 499.
  if (s < 0 || s >= config.Boundaries()) return;
  AskSectionValue("Edit section position",
                  "Enter new position for begin of section " + std::to_string(s + 1),
                  config.SectionPos(s, WHENCE_BEGIN), config.SectionPos(s + 1, WHENCE_BEGIN) + 1,
                  config.SectionPos(s, WHENCE_END) - 1, host_.text("LabelSetBeginOfSection"),
                  [s](KDConfig& c, int v) { c.SetSectionPos(s, v, WHENCE_BEGIN); });
}

void RoadEditing::ItemSetEndOfSectionClick() {
  const KDConfig& config = host_.config();
  const int s = config.Boundaries() - clickedHeaderItem_;
  // Section 0 has no earlier section to bound its end, so it returns.
  if (s <= 0) return;
  AskSectionValue("Edit section position",
                  "Enter new position for end of section " + std::to_string(s + 1),
                  config.SectionPos(s, WHENCE_END), config.SectionPos(s, WHENCE_BEGIN) + 1,
                  config.SectionPos(s - 1, WHENCE_END) - 1, host_.text("LabelSetEndOfSection"),
                  [s](KDConfig& c, int v) { c.SetSectionPos(s, v, WHENCE_END); });
}

void RoadEditing::ItemEditSectionLengthClick() {
  const KDConfig& config = host_.config();
  const int s = config.Boundaries() - clickedHeaderItem_;
  if (s < 0) return;
  // The whole road must stay within what a configuration file can hold.
  const int maximum = std::min(1000000, 16777216 - (config.Length() - config.SectionLength(s)));
  AskSectionValue("Edit section length", "Enter new length for section " + std::to_string(s + 1),
                  config.SectionLength(s), 1, maximum, host_.text("LabelSetSectionLength"),
                  [s](KDConfig& c, int v) { c.SetSectionLength(s, v); });
}

// ---- Road pieces ---------------------------------------------------------------------------

void RoadEditing::ItemEditClick() {
  // Everything starts disabled; when the host's flow table reports a paste, only Paste is enabled
  // and the road entries stay off.
  for (QAction* item : {itemCut_, itemCopy_, itemPaste_, itemPasteBefore_, itemPasteAfter_})
    if (item) item->setEnabled(false);
  // The flow table takes tab-separated values.
  if (itemPaste_ && host_.flowPaste(false)) {
    itemPaste_->setEnabled(true);
    return;
  }
  // Road piece entries are enabled only on the physical road layout page with the road design
  // shown.
  if (!itemCut_ || host_.currentPage() != kPhysicalRoadLayoutPage || !host_.roadDesignShown())
    return;
  itemCut_->setEnabled(true);
  itemCopy_->setEnabled(true);
  // Paste entries need clipboard text that CheckAreaText counts above zero.
  const bool paste = KDConfig::CheckAreaText(ReadClipboardText()) > 0;
  itemPaste_->setEnabled(paste);
  itemPasteBefore_->setEnabled(paste);
  itemPasteAfter_->setEnabled(paste);
  // Plain Paste replaces the selection, so it also needs whole cross-sections; Paste Before and
  // Paste After do not.
  if (!WholeCrossSection(host_.config(), selection_)) itemPaste_->setEnabled(false);
}

void RoadEditing::ItemCopyClick() {
  if (host_.currentPage() != kPhysicalRoadLayoutPage) return;
  WriteClipboardText(CopySelection(host_.config(), selection_));
}

void RoadEditing::ItemCutClick() {
  if (host_.currentPage() != kPhysicalRoadLayoutPage) return;
  // Both the whole-section test and the copied text are taken before the cut changes the road and
  // the selection; the clipboard is written only when the cut is applied.
  const bool whole = WholeCrossSection(host_.config(), selection_);
  const std::string piece = CopySelection(host_.config(), selection_);
  if (RoadEdit(host_.text("LabelCut"), [whole](KDConfig& c, RoadEditSelection& selection) {
        return CutSelection(c, selection, whole);
      }))
    WriteClipboardText(piece);
}

void RoadEditing::PasteRoadPiece(PasteKind kind) {
  if (host_.currentPage() != kPhysicalRoadLayoutPage) return;
  const std::string text = ReadClipboardText();
  if (KDConfig::CheckAreaText(text) <= 0) return;
  // The text is captured by reference, which holds because RoadEdit finishes before this method
  // returns.
  RoadEdit(host_.text("LabelPaste"), [&text, kind](KDConfig& c, RoadEditSelection& selection) {
    return PasteSelection(c, selection, text, kind);
  });
}

void RoadEditing::ItemPasteClick() {
  // A paste the flow table takes comes first and skips the road.
  if (host_.flowPaste(true)) return;
  if (!WholeCrossSection(host_.config(), selection_)) return;
  PasteRoadPiece(PasteKind::Replace);
}
// Returns false off the physical road layout page so the key can be handled elsewhere; on that
// page it returns true even when nothing is pasted, leaving a status hint.
bool RoadEditing::PasteKeyPressed() {
  if (host_.currentPage() != kPhysicalRoadLayoutPage) return false;
  ItemEditClick();  // the clipboard may have changed since the Edit menu was last set
  if (itemPaste_ && itemPaste_->isEnabled()) {
    ItemPasteClick();
    return true;
  }
  if (KDConfig::CheckAreaText(ReadClipboardText()) <= 0)
    host_.status("Paste: the clipboard holds no road piece; copy sections of a road first");
  else
    host_.status(
        "Paste: select whole sections (all lanes) to replace them, or use Paste Before or "
        "Paste After");
  return true;
}

// Unlike ItemPasteClick, these skip the whole-cross-section test and the flow table.
void RoadEditing::ItemPasteBeforeClick() { PasteRoadPiece(PasteKind::Before); }
void RoadEditing::ItemPasteAfterClick() { PasteRoadPiece(PasteKind::After); }
