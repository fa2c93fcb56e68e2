#pragma once

#include <QPixmap>
#include <QWidget>

namespace tolvar {

// The look and life cycle the menu windows and the status window share: a
// fixed-size window centred on the screen, dark grey with a background
// picture, captioned with the application title.
//
// Windows are created once and kept. "Loaded" is a state: ShowWindow loads a
// window that is not loaded (its load event runs: caption, picture, fresh
// contents), Unload hides it and marks it unloaded, so the next ShowWindow
// loads it anew. Keeping the objects means a window is never deleted while
// one of its own events is still on the stack, which the nested event loops
// of the client would otherwise allow.
class ShellWindow : public QWidget {
    Q_OBJECT
public:
    // picture: the background file's full path; a missing file leaves the
    // plain background.
    ShellWindow(QSize size, QString picture, QWidget* parent = nullptr);

    bool IsLoaded() const { return loaded_; }
    // Loads the window when needed, then shows it.
    void ShowWindow();
    // Hides the window; it stays loaded.
    void HideWindow() { hide(); }
    // Hides and unloads the window.
    void Unload();

    // Whether the background picture was found.
    bool HasPicture() const { return !pixmap_.isNull(); }
    QSize PictureSize() const { return pixmap_.size(); }

protected:
    // The window's load event. The base sets the caption and the picture;
    // subclasses reset their contents.
    virtual void OnLoad();
    void paintEvent(QPaintEvent* event) override;
    // A close box or Alt+F4 from the user. Menu windows have no close box and
    // ignore it (the process only ends through the shutdown routine).
    void closeEvent(QCloseEvent* event) override;
    virtual void OnUserClose() {}

private:
    void centreOnScreen();

    QString picturePath_;
    QPixmap pixmap_;
    bool loaded_ = false;
    bool unloading_ = false;
};

// The colours of every shell window.
inline constexpr QRgb SHELL_BACKGROUND = 0xff404040; // RGB 64, 64, 64

} // namespace tolvar
