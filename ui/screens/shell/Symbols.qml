pragma Singleton
import QtQuick

// The symbols the screens name, as on the system the app was designed for,
// with the Breeze icon that draws each and the glyph that stands in for it:
// one table for every SymbolIcon.
QtObject {
    // symbol name: [Breeze icon name, stand-in glyph]. Breeze has no up arrow
    // with a shaft, and plain shapes read better as glyphs: those have no icon.
    readonly property var table: ({
        "arrow.up": ["", "↑"],
        "brain.head.profile": ["games-config-options", "✺"],
        "bubble.left.and.bubble.right": ["dialog-messages", "☰"],
        "chart.bar": ["office-chart-bar", "▥"],
        "checkmark.circle.fill": ["dialog-ok", "✓"],
        "checkmark.square.fill": ["answer-correct", "☑"],
        "chevron.right": ["go-next", "›"],
        "circle": ["", "○"],
        "doc": ["text-x-generic", "▤"],
        "doc.text": ["text-x-plain", "▤"],
        "doc.text.magnifyingglass": ["document-preview", "⌕"],
        "exclamationmark.triangle.fill": ["data-warning", "⚠"],
        "folder": ["folder", "▭"],
        "pause.circle": ["media-playback-pause", "Ⅱ"],
        "photo": ["image-x-generic", "▣"],
        "plus": ["list-add", "+"],
        "point.3.connected.trianglepath.dotted": ["network-connect", "⋰"],
        "slider.horizontal.3": ["configure", "≡"],
        "speaker.wave.2": ["audio-volume-medium", "♪"],
        "speaker.wave.2.fill": ["audio-volume-high", "♪"],
        "square": ["", "□"],
        "square.and.arrow.down": ["document-save", "⇩"],
        "square.and.arrow.up": ["document-share", "⇧"],
        "square.grid.2x2": ["view-list-icons", "▦"],
        "text.alignleft": ["format-justify-left", "☰"],
        "text.append": ["insert-text", "✎"],
        "theatermasks": ["im-invisible-user", "☺"],
        "wineglass": ["games-highscores", "♕"],
        "xmark.circle.fill": ["dialog-close", "✕"]
    })
}
