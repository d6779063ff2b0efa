// How CVyxException forms its text in each deliverable. VyxCut joins the pieces (see
// CVyxFunkce.h); the profile initialiser and the catalogue editor format "%s, Line %i, \n%s"
// ("%s, Err: %i, Line %i, \n%s" with a code) into a buffer of 250 resp. 512 bytes that the
// object carries; a text that does not fit is cut at the end of the buffer (on a whole
// UTF-8 character), never written beyond it. Chosen once per module at start-up.
#pragma once

enum class FormatVyjimky { VyxCut, VyxCInit, Vuvuvadaz };
void NastavFormatVyjimky(FormatVyjimky format);
FormatVyjimky DejFormatVyjimky();
