// The page's elements that more than one of its modules uses (index.html).
export const screenCanvas = document.getElementById('screen');  // the source picture, for tests and exact copies
export const view = document.getElementById('view');      // what the viewer sees, scaled
export const stage = document.getElementById('stage');    // the picture's place: the largest 4:3 area in it
export const recordButton = document.getElementById('record');
export const againButton = document.getElementById('again');
export const pictureBox = document.getElementById('picture');  // the focusable image around #view
export const pauseButton = document.getElementById('pause');
