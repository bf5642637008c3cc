// Internal to the Qt widget set; not interface.
//
//   TQtControlPeer     the peer of a control: one QWidget, placed inside the
//                      parent's client widget at the model's bounds
//   PeerOf             a control's Qt peer; the peer a widget belongs to
//   MakePeer           the factory RegisterWSComponent binds
//   InstallInputFilter the application-wide filter that turns context-menu
//                      events into the model's pop-up step
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

#include "vcl/controls/Controls.h"
#include "vcl/qt/QtWidgetSet_p.h"

namespace vcl::qt {

class TQtControlPeer : public TWSPeer {
public:
    explicit TQtControlPeer(TControl& AControl) : FControl(AControl) {}
    ~TQtControlPeer() override;

    TControl& Control() const { return FControl; }
    QWidget* Widget() const { return FWidget.data(); }
    // The widget the children's widgets go into.
    virtual QWidget* ClientWidget() const { return Widget(); }
    // Where a child's widget goes: ClientWidget unless a container places
    // its children itself (a notebook's pages).
    virtual QWidget* ParentWidgetFor(TControl& /*AChild*/) const { return ClientWidget(); }
    // A child's peer was made (its widget exists) or is going.
    virtual void ChildPeerCreated(TQtControlPeer& /*AChild*/) {}
    virtual void ChildPeerDestroyed(TQtControlPeer& /*AChild*/) {}
    // A child's peer has shown new bounds.
    virtual void ChildBoundsChanged() {}

    void Changed(TChange AChange) override;

    // Makes the widget (CreateWidget), places it and pushes the whole state.
    void Initialize();

    // A red outline on top of the widget, or none. Tests find it as the
    // widget's child named "Outline".
    void SetOutlined(bool AOn);

protected:
    // The widget of this control, made inside AParent (nullptr: a window).
    virtual QWidget* CreateWidget(QWidget* AParent) = 0;
    // The single updates Changed dispatches to; PushState runs them all.
    virtual void UpdateBounds();
    virtual void UpdateCaption() {}
    virtual void UpdateHint();
    virtual void UpdateVisible();
    virtual void UpdateEnabled();
    virtual void UpdateFont();
    virtual void UpdateColor() {}
    virtual void UpdateItems() {}
    virtual void UpdateState() {}
    virtual void UpdateLayout() {}
    virtual void UpdateData() {}
    virtual void UpdateChildren() {}
    virtual void UpdateMenu() {}
    virtual void PushState();

    // Expires when the peer goes: for code that may outlive it (a loop).
    std::weak_ptr<int> Life() const { return FLife; }

    // Fills AWidget's background with the control's Color.
    void FillBackground(QWidget* AWidget);

    // Writes a user's action into the model (ACode, guarded). Meanwhile
    // the model's changes of AAspect are not shown, as the widget already
    // shows them; afterwards the widget shows what the model then holds.
    // Safe when ACode destroys the control and with it this peer.
    template <class F>
    void WriteToModel(TChange AAspect, F&& ACode);

private:
    TControl& FControl;
    QPointer<QWidget> FWidget;
    QPointer<QWidget> FOutline;
    bool FWriting = false;
    TChange FWritingAspect = TChange::State;
    std::shared_ptr<int> FLife = std::make_shared<int>(0);
};

// The Qt peer of AControl, or nullptr.
TQtControlPeer* PeerOf(const TControl* AControl);
// The peer whose widget AWidget is or lies in, or nullptr.
TQtControlPeer* PeerOfWidget(const QWidget* AWidget);

// The factory for peer class P of model class C.
template <class P, class C>
std::unique_ptr<TWSPeer> MakePeer(TComponent& AComponent)
{
    auto peer = std::make_unique<P>(static_cast<C&>(AComponent));
    peer->Initialize();
    return peer;
}

// Runs ACode; an exception of the framework goes to the application's
// handler (a message box with its text) instead of through Qt.
template <class F>
void Guarded(F&& ACode);
void HandleException(const Exception& AError);

void InstallInputFilter();

template <class F>
void Guarded(F&& ACode)
{
    try {
        ACode();
    } catch (const Exception& e) {
        HandleException(e);
    }
}

template <class F>
void TQtControlPeer::WriteToModel(TChange AAspect, F&& ACode)
{
    std::weak_ptr<int> life = FLife;
    const bool wasWriting = FWriting;
    const TChange wasAspect = FWritingAspect;
    FWriting = true;
    FWritingAspect = AAspect;
    Guarded(std::forward<F>(ACode));
    if (life.expired())
        return;
    FWriting = wasWriting;
    FWritingAspect = wasAspect;
    Changed(AAspect);
}

}  // namespace vcl::qt
