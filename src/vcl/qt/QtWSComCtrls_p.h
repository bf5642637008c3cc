// Internal to the Qt widget set; not interface.
//
// Peers of the common controls:
//   TQtWSPageControl  TPageControl  a QTabBar over a framed page area; the
//   TQtWSTabSheet     TTabSheet     sheets' own widgets lie in that area at
//                                   the model's bounds, the active one shown
//   TQtWSStatusBar    TCustomStatusBar  QStatusBar: a label per panel, or the
//                                   simple text as its message
//   TQtWSToolBar      TToolBar      a framed row (QToolBar-like) whose
//                                   buttons lie at the model's bounds
//   TQtWSToolButton   TToolButton   QToolButton, auto-raised on a flat bar
//   TQtWSProgressBar  TProgressBar  QProgressBar (no range for a marquee)
//   TQtWSTrackBar     TTrackBar     QSlider; the user's move sets Position
#pragma once

#include "vcl/controls/ComCtrls.h"
#include "vcl/qt/QtWSControls_p.h"

class QStatusBar;
class QTabBar;

namespace vcl::qt {

class TQtWSPageControl : public TQtControlPeer {
public:
    explicit TQtWSPageControl(TPageControl& AControl) : TQtControlPeer(AControl) {}

    void ChildPeerCreated(TQtControlPeer& AChild) override;

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
    void UpdateBounds() override;
    void UpdateItems() override;
    void UpdateState() override;

private:
    TPageControl& PageControl() const { return static_cast<TPageControl&>(Control()); }
    QTabBar* Bar() const;
    QWidget* Frame() const;
};

class TQtWSTabSheet : public TQtControlPeer {
public:
    explicit TQtWSTabSheet(TTabSheet& ASheet) : TQtControlPeer(ASheet) {}

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
    // Shown while it is its page control's active page.
    void UpdateVisible() override;
    void UpdateCaption() override;
    void UpdateState() override;
    void UpdateColor() override;

private:
    TTabSheet& Sheet() const { return static_cast<TTabSheet&>(Control()); }
    void TellPageControl() const;
};

class TQtWSStatusBar : public TQtControlPeer {
public:
    explicit TQtWSStatusBar(TCustomStatusBar& AControl) : TQtControlPeer(AControl) {}

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
    void UpdateItems() override;
    void UpdateState() override;
    void UpdateColor() override;

private:
    TCustomStatusBar& StatusBar() const { return static_cast<TCustomStatusBar&>(Control()); }
    QStatusBar* Bar() const;
};

class TQtWSToolBar : public TQtControlPeer {
public:
    explicit TQtWSToolBar(TToolBar& AControl) : TQtControlPeer(AControl) {}

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
    // The buttons follow ShowCaptions, Flat and the images.
    void UpdateItems() override;
    void UpdateState() override;
    void UpdateColor() override;

private:
    TToolBar& ToolBar() const { return static_cast<TToolBar&>(Control()); }
};

class TQtWSToolButton : public TQtControlPeer {
public:
    explicit TQtWSToolButton(TToolButton& AControl) : TQtControlPeer(AControl) {}

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
    void UpdateCaption() override;
    void UpdateState() override;

private:
    TToolButton& Button() const { return static_cast<TToolButton&>(Control()); }
};

class TQtWSProgressBar : public TQtControlPeer {
public:
    explicit TQtWSProgressBar(TProgressBar& AControl) : TQtControlPeer(AControl) {}

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
    void UpdateState() override;
    void UpdateColor() override;

private:
    TProgressBar& ProgressBar() const { return static_cast<TProgressBar&>(Control()); }
};

class TQtWSTrackBar : public TQtControlPeer {
public:
    explicit TQtWSTrackBar(TTrackBar& AControl) : TQtControlPeer(AControl) {}

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
    void UpdateState() override;

private:
    TTrackBar& TrackBar() const { return static_cast<TTrackBar&>(Control()); }
};

}  // namespace vcl::qt
