#pragma once

#include <QPixmap>
#include <memory>

// A loaded picture is one shared object: buttons compare pictures by identity, not content.
using Picture = std::shared_ptr<const QPixmap>;
