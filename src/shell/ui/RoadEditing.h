#pragma once

#include <QObject>
#include <QPoint>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "roadview/RoadEditing.h"

class KDConfig;
class QAction;
class QMenu;
class QWidget;
class RoadPageGestures;
class TRoadView;

// What the road editing asks of the main window: the document and its undo recorder, the
// shown page and what it does with the road, the status bar and the debug output.
struct RoadEditingHost {
  QWidget* parent = nullptr;  // of the pop-up menus and the value dialogs
  TRoadView* view = nullptr;
  QMenu* editMenu = nullptr;  // the road pieces go below Undo and Redo
  std::function<KDConfig&()> config;
  std::function<void(const std::string&)> recordUndo;
  /// After a change: the caption shows the modification.
  std::function<void()> changed;
  std::function<std::string(const std::string&)> text;
  std::function<void(const std::string&)> status;
  std::function<void(const std::string&)> debug;
  std::function<int()> mode;
  std::function<int()> currentPage;
  /// A page of the Road design menu is shown (none before the first page is chosen).
  std::function<bool()> roadDesignShown;
  /// What the shown page does with the road's presses; none for most pages.
  std::function<RoadPageGestures*()> gestures;
  /// The shown page refreshes its values before the road is drawn and may change what the
  /// road shows (a RoadDrawFlags word).
  std::function<std::uint32_t(int page, std::uint32_t flags)> pageDrawFlags;
  /// The lane type commands the selection allows, while the physical road layout page shows.
  /// Why each lane type command is not available, empty where it is.
  std::function<void(const std::array<std::string, kLaneTypeCommands>&)> laneTypesAvailable;
  /// "&Draw tapers" of the Debug menu is ticked.
  std::function<bool()> drawTapers;
  /// The flow table's paste of Edit > Paste: whether the clipboard fits, and the paste.
  std::function<bool(bool paste)> flowPaste;
  /// The detector pop-up menu asks for a detector graph of a kind ("qk", ...).
  std::function<void(int detector, const std::string& kind)> detectorGraph;
  /// The lane change behaviour page toggles the lanes every vehicle must leave after a drag.
  std::function<void(int section, int lane)> selectionDragged;
};

// Road editing in the main window: the selection on the road view and its drawing, the lane
// type commands, the section header commands, the detector pop-up menu and the road pieces of
// the Edit menu. The shown page gets the road's presses first. Every change records its undo
// point first, goes through the configuration's setters and redraws the road.
class RoadEditing : public QObject {
  Q_OBJECT

 public:
  explicit RoadEditing(RoadEditingHost host);

  /// Redraws the road with the drawing flags of the shown page and the selection, and enables
  /// the lane type commands the selection allows.
  void RedrawRoad();
  const RoadEditSelection& Selection() const { return selection_; }
  /// Selects a rectangle of the road (redraws when it changed).
  void SetSelection(const RoadEditSelection& selection);
  /// A new road starts with no selection.
  void ClearSelection() { selection_ = RoadEditSelection(); }
  /// The highlighted object of the road view, a RoadDrawFlags word (bits 0 .. 26); every page
  /// change clears it.
  std::uint32_t CurrentSelection() const { return currentSelection_; }
  void SetCurrentSelection(std::uint32_t selection) { currentSelection_ = selection & 0x7ffffff; }
  /// The screen point of the last mouse event over the road view, where value dialogs open.
  QPoint LastScreenPoint() const { return lastScreenPoint_; }
  void ShowProgramMode(int mode);

  QMenu* RoadPopupMenu() const { return popupEditRoad_; }
  QMenu* HeaderPopupMenu() const { return popupHeader_; }
  QMenu* DetectorPopupMenu() const { return popupDetectorGraph_; }
  void SetLaneTypeClick(LaneTypeCommand command);
  /// One road edit as one undo point: tried on a copy first, refused with a warning.
  bool RoadEdit(const std::string& undoLabel,
                const std::function<std::string(KDConfig&, RoadEditSelection&)>& edit);
  /// Opening the Edit menu: the road piece entries follow the page, selection and clipboard.
  void ItemEditClick();
  void ItemCutClick();
  void ItemCopyClick();
  void ItemPasteClick();
  void ItemPasteBeforeClick();
  void ItemPasteAfterClick();
  /// Ctrl+V that reached the window while Paste was disabled: pastes when the clipboard now
  /// holds a road piece that fits, otherwise says in the status bar why nothing is pasted.
  /// False off the road layout page.
  bool PasteKeyPressed();

 private:
  void CreatePopupMenus();
  void CreateEditEntries();
  void ImageRoadMouseDown(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                          QPoint screen);
  void ImageRoadMouseMove(int x, int y, Qt::MouseButtons buttons, QPoint screen);
  void ImageRoadMouseUp(int x, int y, Qt::MouseButton button, QPoint screen);
  void LaneLabelMouseDown(int lane);
  void RoadContextMenu(QPoint screen);
  void HeaderControlSectionTrack(int item, int width);
  void HeaderControlSectionResize(int item, int width);
  void HeaderControlSectionClick(int item);
  void ItemSplitSectionClick();
  void ItemDeleteSectionClick();
  void ItemSetBeginOfSectionClick();
  void ItemSetEndOfSectionClick();
  void ItemEditSectionLengthClick();
  void AskSectionValue(const std::string& caption, const std::string& prompt, int current,
                       int minimum, int maximum, const std::string& undoLabel,
                       const std::function<void(KDConfig&, int)>& store);
  void PasteRoadPiece(PasteKind kind);
  void Changed();

  RoadEditingHost host_;
  RoadEditSelection selection_;
  std::uint32_t currentSelection_ = 0;
  bool selectingArea_ = false;
  int pressSection_ = -1;  // where the last selection drag started
  int pressLane_ = -1;
  QPoint lastScreenPoint_;
  int clickedHeaderItem_ = 0;
  int headerClickPosition_ = 0;  // [m]
  bool resizeUndoRecorded_ = false;
  int menuDetector_ = 0;
  QMenu* popupEditRoad_ = nullptr;
  QMenu* popupHeader_ = nullptr;
  QMenu* popupDetectorGraph_ = nullptr;
  std::array<QAction*, kLaneTypeCommands> laneTypeItems_ = {};
  QAction* itemDeleteSection_ = nullptr;
  QAction* itemSplitSection_ = nullptr;
  QAction* itemSetEndOfSection_ = nullptr;
  QAction* itemSetBeginOfSection_ = nullptr;
  QAction* itemDetectorTitle_ = nullptr;
  QAction* itemCut_ = nullptr;
  QAction* itemCopy_ = nullptr;
  QAction* itemPaste_ = nullptr;
  QAction* itemPasteBefore_ = nullptr;
  QAction* itemPasteAfter_ = nullptr;
};
