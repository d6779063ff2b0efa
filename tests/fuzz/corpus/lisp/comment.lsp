(getvar "CVPORT") ; the viewport
