#include "ThemeIcon.h"

#include <QPainter>
#include <QQuickWindow>

namespace korva {

ThemeIcon::ThemeIcon(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void ThemeIcon::setIconName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    m_icon = name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
    const bool available = !m_icon.isNull();
    emit iconNameChanged();
    if (available != m_available) {
        m_available = available;
        emit availableChanged();
    }
    update();
}

void ThemeIcon::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void ThemeIcon::setIconSize(qreal size)
{
    if (qFuzzyCompare(size, m_iconSize))
        return;
    m_iconSize = size;
    emit iconSizeChanged();
    update();
}

void ThemeIcon::setGlyph(const QString &glyph)
{
    if (glyph == m_glyph)
        return;
    m_glyph = glyph;
    emit glyphChanged();
    update();
}

void ThemeIcon::setGlyphFont(const QFont &font)
{
    if (font == m_glyphFont)
        return;
    m_glyphFont = font;
    emit glyphFontChanged();
    update();
}

void ThemeIcon::paint(QPainter *painter)
{
    if (!m_available) {
        paintGlyph(painter);
        return;
    }
    const QSizeF box = m_iconSize > 0 ? QSizeF(m_iconSize, m_iconSize) : size();
    if (box.isEmpty())
        return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    QImage shape
        = m_icon.pixmap(box.toSize(), ratio).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (shape.isNull())
        return;
    // The icon's own colours give way to the tint; its alpha stays.
    QPainter tint(&shape);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(shape.rect(), m_color);
    tint.end();
    // Centred; a theme without a scalable icon may also give a smaller one.
    const QSizeF drawn = shape.deviceIndependentSize();
    const QPointF at((width() - drawn.width()) / 2, (height() - drawn.height()) / 2);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(at, drawn), shape);
}

void ThemeIcon::paintGlyph(QPainter *painter)
{
    if (m_glyph.isEmpty())
        return;
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setFont(m_glyphFont);
    painter->setPen(m_color);
    painter->drawText(QRectF(0, 0, width(), height()), Qt::AlignCenter, m_glyph);
}

} // namespace korva
