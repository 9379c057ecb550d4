// Fullscreen takes the picture and the touch controls, so that ESC stays in reach.
// Where the browser lets a page keep ESC in fullscreen (the Keyboard Lock API), a
// press goes to the intro and holding it leaves fullscreen; elsewhere ESC leaves it.
export function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
    return;
  }
  document.getElementById('frame').requestFullscreen()
    .then(() => navigator.keyboard?.lock?.(['Escape']))
    .catch(() => {});
}
