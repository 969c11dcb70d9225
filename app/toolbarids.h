#pragma once

// Toolbar resources of the main frame; each names its button list (commandtables.h).

/// No case open.
inline constexpr int kToolbarFrame = 522;
/// A case view of one case.
inline constexpr int kToolbarCase = 528;
/// A case view of several soil cases opened together.
inline constexpr int kToolbarMultiCase = 523;
/// The 2-D editor: first and second toolbar.
inline constexpr int kToolbarEditor = 517;
inline constexpr int kToolbarEditorSecond = 831;
/// The 2-D editor's plot toolbar: pages, plot quantities, Update Plots and Stop.
inline constexpr int kToolbarEditorPlot = 832;
/// The 3-D view.
inline constexpr int kToolbarView3d = 520;

/// Menus of the main frame: no case open, a case view and the 2-D editor.
inline constexpr int kMenuFrame = 522;
inline constexpr int kMenuCase = 529;
/// The 2-D editor's menu.
inline constexpr int kMenuEditor = 517;
/// The 3-D view's menu.
inline constexpr int kMenuView3d = 520;
