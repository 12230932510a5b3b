#pragma once

#include <QPixmap>

// The start-up picture: the program's name in large red block letters on black, 675 × 200.
QPixmap SplashPicture();
