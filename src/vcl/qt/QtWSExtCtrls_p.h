// Internal to the Qt widget set; not interface.
//
// Peers of ExtCtrls and of the notebook units:
//   TQtWSPanel          TCustomPanel     a widget that paints the bevels,
//                                        the border and the caption
//   TQtWSBevel          TBevel           a painted box or line
//   TQtWSImage          TImage           an empty area (no pictures yet)
//   TQtWSHeader         THeader          QHeaderView, sections resizable
//   TQtWSTabSet         TTabSet          QTabBar
//   TQtWSTabbedNotebook TTabbedNotebook  QTabWidget whose pages are the
//   TQtWSTabPage        TTabPage         pages' own widgets
//   TQtWSSplitter       TSplitter        a bar that drags with the split
//                                        cursor
//   TQtWSShape          TShape           a painted shape
//   TQtWSTimer          TTimer           a QTimer (no widget)
#pragma once

#include <QPointer>

#include <memory>

#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/TabNotebk.h"
#include "vcl/controls/Tabs.h"
#include "vcl/qt/QtWSControls_p.h"

class QHeaderView;
class QTabBar;
class QTabWidget;
class QTimer;

namespace vcl::qt {

class TQtWSPanel : public TQtControlPeer {
public:
    explicit TQtWSPanel(TCustomPanel& APanel) : TQtControlPeer(APanel) {}
    TCustomPanel& Panel() const { return static_cast<TCustomPanel&>(Control()); }

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
    void UpdateCaption() override;
    void UpdateState() override;
    void UpdateColor() override;
};

class TQtWSBevel : public TQtControlPeer {
public:
    explicit TQtWSBevel(TBevel& ABevel) : TQtControlPeer(ABevel) {}
    TBevel& Bevel() const { return static_cast<TBevel&>(Control()); }

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
    void UpdateState() override;
};

class TQtWSImage : public TQtControlPeer {
public:
    explicit TQtWSImage(TImage& AImage) : TQtControlPeer(AImage) {}

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
};

class TQtWSHeader : public TQtControlPeer {
public:
    explicit TQtWSHeader(THeader& AHeader) : TQtControlPeer(AHeader) {}

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
    void UpdateItems() override;
    void UpdateState() override;

private:
    THeader& Header() const { return static_cast<THeader&>(Control()); }
    QHeaderView* View() const;
};

class TQtWSTabSet : public TQtControlPeer {
public:
    explicit TQtWSTabSet(TTabSet& ATabSet) : TQtControlPeer(ATabSet) {}

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
    void UpdateItems() override;
    void UpdateState() override;

private:
    TTabSet& TabSet() const { return static_cast<TTabSet&>(Control()); }
    QTabBar* Bar() const;
};

class TQtWSTabbedNotebook : public TQtControlPeer {
public:
    explicit TQtWSTabbedNotebook(TTabbedNotebook& ANotebook) : TQtControlPeer(ANotebook) {}

    void ChildPeerCreated(TQtControlPeer& AChild) override;
    void ChildPeerDestroyed(TQtControlPeer& AChild) override;

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
    void UpdateFont() override;
    void UpdateItems() override;
    void UpdateState() override;

private:
    TTabbedNotebook& Notebook() const { return static_cast<TTabbedNotebook&>(Control()); }
    QTabWidget* Tabs() const;
};

class TQtWSTabPage : public TQtControlPeer {
public:
    explicit TQtWSTabPage(TTabPage& APage) : TQtControlPeer(APage) {}

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
    // The tab widget places and shows its pages.
    void UpdateBounds() override {}
    void UpdateVisible() override {}
    void UpdateCaption() override;
    void UpdateColor() override;
};

class TQtWSSplitter : public TQtControlPeer {
public:
    explicit TQtWSSplitter(TSplitter& ASplitter) : TQtControlPeer(ASplitter) {}
    TSplitter& Splitter() const { return static_cast<TSplitter&>(Control()); }

    // The bar dragged ADelta pixels along its axis; AEnd: it was dropped.
    void Dragged(int ADelta, bool AEnd);

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
    void UpdateState() override;
    void UpdateColor() override;

private:
    int FPending = 0;  // dragged, not yet dropped
};

class TQtWSShape : public TQtControlPeer {
public:
    explicit TQtWSShape(TShape& AShape) : TQtControlPeer(AShape) {}
    TShape& Shape() const { return static_cast<TShape&>(Control()); }

protected:
    QWidget* CreateWidget(QWidget* AParent) override;
    void UpdateState() override;
};

// A timer's peer: starts a QTimer of the timer's Interval when made and at
// each change, and calls the timer's Timer when it fires.
class TQtWSTimer : public TWSPeer {
public:
    explicit TQtWSTimer(TTimer& ATimer);
    ~TQtWSTimer() override;

    void Changed(TChange AChange) override;

private:
    TTimer& FTimer;
    QPointer<QTimer> FQTimer;
    std::shared_ptr<int> FLife = std::make_shared<int>(0);
    bool FFiring = false;
};

}  // namespace vcl::qt
