#pragma once

#include <QByteArray>
#include <QImage>

// A synthetic but map-like tile: fields with crop rows, farm tracks along some
// field edges, a faint grid, and "z/x/y" written small in a corner. Fields and
// tracks are laid out in world pixels, so neighbouring tiles join up.
class TileImage
{
public:
    static QImage Render(int zoom, int x, int y);
    static QByteArray RenderPng(int zoom, int x, int y);
};
