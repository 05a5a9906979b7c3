#pragma once

#include <QList>
#include <QPoint>

// Include after every Qt header: Xlib defines Bool and Status as macros.
#include <X11/Xlib.h>

// What a second client of an X server sees, the way any application would: the pointer and the
// keys held down. Platform tests use it to check that injected input reached the server.
namespace qvo::test {

struct PointerState {
    QPoint position;
    // Button1Mask … Button5Mask of the buttons held.
    unsigned buttons = 0;
};

inline PointerState queryPointer(Display *display)
{
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int winX = 0;
    int winY = 0;
    unsigned mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &winX, &winY,
                  &mask);
    return {{rootX, rootY}, mask & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask)};
}

// Key codes held down, lowest first.
inline QList<int> keysDown(Display *display)
{
    char keys[32];
    XQueryKeymap(display, keys);
    QList<int> down;
    for (int code = 0; code < 256; ++code) {
        if (keys[code / 8] & (1 << (code % 8)))
            down.append(code);
    }
    return down;
}

} // namespace qvo::test
